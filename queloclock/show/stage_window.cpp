// SPDX-License-Identifier: MIT
#include "queloclock/show/stage_window.h"

#include "platform/window_helpers.h"
#include "queloclock/show/dispatcher.h"
#include "queloclock/show/stage.h"
#include "queloclock/take_screen_snapshot.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace quelo {

StageWindow::StageWindow(platform::Services services) : services_(services) {
    platform::makeScreenCover(*this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("Quelo_Ac"));
    timer1_.setSingleShot(true);
    timer1_.setInterval(kStageStartDelay);
    connect(&timer1_, &QTimer::timeout, this, &StageWindow::runDispatcher);
}

StageWindow::~StageWindow() = default;

void StageWindow::open(const StageInput& input) {
    if (isOpen()) {
        raise();
        return;
    }
    LoadStage(state_, input);
    if (!traceFile_.isEmpty()) {
        input_ = input;
        openedAt_ = services_.time.now();
    }
    const QRect monitor(input.screenOriginPx, input.screenPx);
    const QSize size = monitor.size();
    // Photographed before the stage shows, so that the picture holds the desktop and the clock.
    TakeScreenSnapshot(services_.screen, services_.clipboard, monitor.left(), monitor.top(),
                       monitor.left() + size.width(), monitor.top() + size.height());
    setGeometry(monitor);
    platform::showWithoutActivating(*this);
    // After the stage shows, so that frames go to the native window it shows in.
    presenter_ = std::make_unique<StagePresenter>(*this, size);
    buffer_ = std::make_unique<StageBackBuffer>(
        size, state_.M_Color_B, state_.Ball_Size, input.sprites,
        ClipboardPicture(services_.clipboard, size, services_.screen.devicePixelRatio(monitor),
                         state_.M_Color_B),
        StageBackBuffer::Updates::ChangedAreas,
        [this](const QRegion& changed) { showFrame(changed); }, presenter_->backBufferMemory());
    timer1_.start();
}

QImage StageWindow::currentPicture() const {
    if (!buffer_) {
        return {};
    }
    QImage picture(buffer_->rect().size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    buffer_->paint(painter, buffer_->rect());
    return picture;
}

void StageWindow::runDispatcher() {
    frameClock_.start();
    if (traceFile_.isEmpty()) {
        Stage stage(state_, *buffer_, services_.random, services_.time, services_.events);
        RunDispatcher(stage);
    } else {
        RecordingCanvas recorder(*buffer_);
        RecordingRandom random(services_.random);
        Stage stage(state_, recorder, random, services_.time, services_.events);
        recorder_ = &recorder;
        stopFrame_.reset();
        RunDispatcher(stage);
        recorder_ = nullptr;
        AppendShowTrace(traceFile_, ReplayOptions(input_, openedAt_, random.drawn(), stopFrame_),
                        recorder.frames());
    }
    hide();
    buffer_.reset();
    presenter_.reset();
    emit closed();
}

void StageWindow::showFrame(const QRegion& changed) {
    presenter_->present(*buffer_, changed);
    const auto spent = std::chrono::nanoseconds(frameClock_.nsecsElapsed());
    const auto hold = std::chrono::ceil<std::chrono::milliseconds>(kMinFrameInterval - spent);
    if (hold.count() > 0) {
        services_.events.processFor(static_cast<int>(hold.count()));
    } else {
        services_.events.processPending();
    }
    frameClock_.restart();
    presenter_->beforeDrawing();
}

void StageWindow::paintEvent(QPaintEvent* event) {
    if (!buffer_) {
        return;
    }
    QPainter painter(this);
    buffer_->paint(painter, event->region());
}

void StageWindow::mousePressEvent(QMouseEvent* event) {
    if (isOpen()) {
        if (recorder_ && !state_.StopShow) {
            stopFrame_ = recorder_->frameCount();
        }
        state_.StopShow = true;
    }
    event->accept();
}

} // namespace quelo

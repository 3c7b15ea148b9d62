// SPDX-License-Identifier: MIT
#include "queloclock/show/stage_window.h"

#include "platform/window_helpers.h"
#include "queloclock/quelo_log.h"
#include "queloclock/show/dispatcher.h"
#include "queloclock/show/stage.h"
#include "queloclock/take_screen_snapshot.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace quelo {

// The show that plays: the stage it draws on (through a recorder when it is traced) and its task.
struct StageWindow::Show {
    // The members initialise in their declared order: recorder and random first, because stage
    // keeps to them when traced, then stage, then the task that runs on it. Destruction goes the
    // other way, so the task ends before the stage it uses. Untraced, the stage draws straight on
    // the screen canvas and the recorder stays empty.
    Show(const StageGeometry& geometry, StageState& state, StageCanvas& screen,
         const platform::Services& services, FramePace& pace, bool traced)
        : recorder(screen), random(services.random),
          stage(geometry, state, traced ? static_cast<StageCanvas&>(recorder) : screen,
                traced ? static_cast<platform::RandomSource&>(random) : services.random,
                services.time, services.resumer, &pace),
          task(RunDispatcher(stage)) {}

    RecordingCanvas recorder;
    RecordingRandom random;
    Stage stage;
    Task task;
};

StageWindow::StageWindow(platform::Services services) : services_(services) {
    platform::makeScreenCover(*this);
    // Qt does not clear the window before a paint, so paintEvent has to fill the whole region it
    // is given.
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
    show_.reset();
    LoadStage(geometry_, state_, input);
    stopFrame_.reset();
    if (!traceFile_.isEmpty()) {
        input_ = input;
        openedAt_ = services_.time.now();
    }
    opening_ = coverWithPhotograph(QRect(input.screenOriginPx, input.screenPx), input.sprites);
    // A photograph that failed opens no stage: the stage closes again at once.
    opening_->start(lcQuelo(), "stage photograph", [this] {
        if (!buffer_) {
            emit closed();
        }
    });
}

platform::Task
StageWindow::coverWithPhotograph(QRect monitor,
                                 std::array<platform::Raster, kBallCount + 1> sprites) {
    const QSize size = monitor.size();
    // Photographed before the stage shows, so that the picture holds the desktop and the clock.
    const QImage shot =
        co_await TakeScreenSnapshot(services_.screen, monitor.left(), monitor.top(),
                                    monitor.left() + size.width(), monitor.top() + size.height());
    setGeometry(monitor);
    platform::showWithoutActivating(*this);
    // After the stage shows, so that frames go to the native window it shows in.
    presenter_ = std::make_unique<StagePresenter>(*this, size);
    buffer_ = std::make_unique<StageBackBuffer>(
        size, geometry_.M_Color_B, geometry_.Ball_Size, std::move(sprites),
        SnapshotPicture(shot, size, services_.screen.devicePixelRatio(monitor),
                        geometry_.M_Color_B),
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
    FramePace& pace = *this;
    show_ =
        std::make_unique<Show>(geometry_, state_, *buffer_, services_, pace, !traceFile_.isEmpty());
    frameClock_.start();
    show_->task.start(lcQuelo(), "hour show", [this] { showEnded(); });
}

void StageWindow::showEnded() {
    if (!traceFile_.isEmpty()) {
        AppendShowTrace(traceFile_,
                        ReplayOptions(input_, openedAt_, show_->random.drawn(), stopFrame_),
                        show_->recorder.frames());
    }
    hide();
    // The buffer goes before the presenter whose memory it may use. closed() comes last, so its
    // handlers find isOpen() false.
    buffer_.reset();
    presenter_.reset();
    emit closed();
}

void StageWindow::showFrame(const QRegion& changed) {
    presenter_->present(*buffer_, changed);
}

std::chrono::milliseconds StageWindow::holdFrame() {
    const auto spent = std::chrono::nanoseconds(frameClock_.nsecsElapsed());
    // Rounding up keeps the minimum: after 5 ms of drawing, 11.667 ms remain and the hold is 12
    // ms. After 20 ms the rest is negative and the hold is 0.
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(kMinFrameInterval - spent),
                    std::chrono::milliseconds{0});
}

void StageWindow::frameHeld() {
    // Restarted first, so that the time spent in beforeDrawing counts towards the new frame.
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

void StageWindow::stopShow() {
    if (isOpen()) {
        // Only the first press sets the frame; a later one would move the replay's stop past the
        // real one.
        if (!state_.StopShow) {
            // Before the show draws, the replay finds StopShow set from its start.
            stopFrame_ = show_ ? show_->recorder.frameCount() : 0;
        }
        state_.StopShow = true;
    }
}

void StageWindow::mousePressEvent(QMouseEvent* event) {
    stopShow();
    event->accept();
}

} // namespace quelo

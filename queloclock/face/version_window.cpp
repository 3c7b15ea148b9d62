// SPDX-License-Identifier: MIT
#include "queloclock/face/version_window.h"

#include "platform/services.h"
#include "platform/window_helpers.h"
#include "queloclock/quelo_log.h"
#include "queloclock/take_screen_snapshot.h"

#include <QPaintEvent>
#include <QPainter>

namespace quelo {

VersionWindow::VersionWindow(platform::Services& services, const QRect& monitor)
    : services_(services), monitor_(monitor) {
    platform::makeScreenCover(*this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("Quelo_Vr"));
    setGeometry(monitor);

    timer1_.setSingleShot(true);
    timer1_.setInterval(100);
    connect(&timer1_, &QTimer::timeout, this, &VersionWindow::animate);
}

void VersionWindow::open() {
    opening_ = coverWithPhotograph();
    // A photograph that failed shows nothing: the window is finished at once.
    opening_->start(lcQuelo(), "version window photograph", [this] {
        if (!isVisible()) {
            emit finished();
        }
    });
}

platform::Task VersionWindow::coverWithPhotograph() {
    const QSize screen = monitor_.size();
    const QImage shot = co_await TakeScreenSnapshot(
        services_.screen, monitor_.left(), monitor_.top(), monitor_.left() + screen.width(),
        monitor_.top() + screen.height());
    master_ = SnapshotPicture(shot, screen, services_.screen.devicePixelRatio(monitor_));
    display_ = master_;
    clean_ = master_;

    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(36);
    font.setBold(true);
    font.setItalic(true);
    lines_ = PrintTitles(master_, font, PickTitleColour(services_.random));

    platform::showWithoutActivating(*this);
    timer1_.start();
}

void VersionWindow::animate() {
    animation_.emplace(
        display_, master_, clean_, lines_, StopTitle, [this] { return refreshed(); },
        [this] { return nextSecond(); });
    animating_ = animation_->run();
    animating_->start(lcQuelo(), "version window", [this] { unload(); });
}

platform::Task VersionWindow::refreshed() {
    repaint();
    co_await platform::Pause(services_.resumer, kTitleStep);
}

platform::Task VersionWindow::nextSecond() {
    const QString mark = services_.time.timeText();
    while (!StopTitle && services_.time.timeText() == mark) {
        co_await platform::Pause(services_.resumer, kTitleSecondPoll);
    }
}

void VersionWindow::unload() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    hide();
    emit finished();
}

void VersionWindow::mousePressEvent(QMouseEvent*) {
    StopTitle = true;
    timer1_.stop();
    unload();
}

void VersionWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The picture may hold more device pixels than pixels: each shows as it was taken.
    const QRect area = event->rect();
    // With a ratio of 2, a 30 by 40 area at (10, 20) is read from (20, 40) at 60 by 80.
    const qreal ratio = display_.ratio();
    painter.drawImage(QRectF(area), display_.image(),
                      QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

} // namespace quelo

// SPDX-License-Identifier: MIT
#include "queloclock/face/clock_face.h"

#include "common/monitors.h"
#include "platform/services.h"
#include "queloclock/face/ball_picture.h"
#include "queloclock/face/face_geometry.h"
#include "queloclock/face/hour_pointer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace quelo {

namespace {
// The clock timer fires this long after each second boundary, so that the new second is seen.
constexpr int kAfterSecondMs = 3;
// The first tick comes this long after the face is built, whatever the second: it sees a full hour
// or a new minute that the start falls on.
constexpr int kFirstTickMs = 100;
// How often a wait for repaints looks again.
constexpr std::chrono::milliseconds kRepaintPoll{5};
} // namespace

ClockFace::ClockFace(ClockSettings& settings, platform::Services& services, ClockFaceHost& host)
    : settings_(settings), services_(services), host_(host),
      driver_(
          settings,
          HandRadiiOf(settings, services.screen.twipsPerPixelX(), services.screen.twipsPerPixelY()),
          services.random, services.resumer, *this),
      font_(QApplication::font()), windows_(platform::OpenBallWindowSystem()) {
    clock_.setSingleShot(true);
    clock_.setTimerType(Qt::PreciseTimer);
    connect(&clock_, &QTimer::timeout, this, &ClockFace::tickNow);
    for (int number = 1; number <= kBallCount; ++number) {
        auto& window = balls_[static_cast<std::size_t>(number)];
        window = std::make_unique<BallWindow>(*windows_, number, services.screen.twipsPerPixelX(),
                                              services.screen.twipsPerPixelY());
        connect(window.get(), &BallWindow::pressed, this, &ClockFace::onPressed);
        connect(window.get(), &BallWindow::moved, this, &ClockFace::onMoved);
        connect(window.get(), &BallWindow::released, this, &ClockFace::onReleased);
    }
    ball(kHourBallNumber).setPointer(HourBallPointer(), kHourBallPointerHotSpot);
    windows_->onStandingAreaChanged([this] { keepInStandingArea(); });
}

ClockFace::~ClockFace() = default;

void ClockFace::build() {
    setUpNumeralBall(12);
    ball(12).show();
    for (int k = 1; k <= 11; ++k) {
        setUpNumeralBall(k);
        ball(k).show();
    }
    ball(12).raise();
    for (int kind : {kHourBall, kMinuteBall, kSecondBall}) {
        setUpHandBall(kind);
    }
    // Every hand is shown at its place from the first frame: some compositors never follow an
    // unmanaged window's later moves.
    driver_.placeHands(services_.time.now());
    for (int kind : {kHourBall, kMinuteBall, kSecondBall}) {
        ball(HandBallNumber(kind)).show();
    }
    driver_.start();
    clock_.start(kFirstTickMs);
}

void ClockFace::onPressed(int number, Qt::MouseButton button, QPoint globalPos) {
    if (button == Qt::LeftButton && draggedNumeral_ != 0) {
        // The left button pressed again: the drag's release never came (its ball was shown
        // again, which ends the pointer's grab), so the drag ends where the ball stands.
        drag_ = {};
        endDrag(std::exchange(draggedNumeral_, 0));
    }
    if (number > kNumeralCount || draggedNumeral_ != 0) {
        return; // the hand balls answer no press; a drag takes no second button
    }
    if (button == Qt::LeftButton) {
        draggedNumeral_ = number;
        DragStartTopLeft = ball(number).topLeftTwips();
        dragStartPx_ = ball(number).position();
        drag_.press(dragStartPx_, globalPos,
                    [&window = ball(number)](QPoint topLeft) { window.moveTo(topLeft); });
        return;
    }
    host_.playHourNow(number);
}

void ClockFace::onMoved(int number, QPoint globalPos) {
    if (number == draggedNumeral_) {
        drag_.move(globalPos);
    }
}

void ClockFace::onReleased(int number, Qt::MouseButton button, QPoint globalPos) {
    if (number == kHourBallNumber && button == Qt::RightButton) {
        host_.openMenu(globalPos);
        return;
    }
    if (button == Qt::LeftButton && number != 0 && number == draggedNumeral_) {
        drag_.release(globalPos);
        draggedNumeral_ = 0;
        endDrag(number);
    }
}

void ClockFace::endDrag(int k) {
    finishDrag(k);
    ball(kSecondBallNumber).show();
}

void ClockFace::finishDrag(int k) {
    const QPoint centreBefore(settings_.FormX, settings_.FormY);
    // The clock's places are twips; the pointer moved the window by whole pixels.
    BallWindow& dragged = ball(k);
    const QPoint movedPx = dragged.position() - dragStartPx_;
    if (movedPx.isNull() && !shift_.isNull()) {
        return; // a click: the clock stays shown where it can stand, its stored place unchanged
    }
    const int tppX = services_.screen.twipsPerPixelX();
    const int tppY = services_.screen.twipsPerPixelY();
    const QPoint released = DragStartTopLeft + QPoint(movedPx.x() * tppX, movedPx.y() * tppY);
    dragged.moveToTwips(common::KeptOnMonitors(QRect(released, dragged.sizeTwips()),
                                               services_.screen.monitorsTwips()));
    const QPoint offset = dragged.topLeftTwips() - DragStartTopLeft;
    const auto centreFrom = [&](const BallWindow& window, QPointF fromTopLeft) {
        const QSize size = window.sizeTwips();
        const QPoint at = window.topLeftTwips();
        settings_.FormX = RoundHalfEven(at.x() + fromTopLeft.x() + size.width() / 2.0);
        settings_.FormY = RoundHalfEven(at.y() + fromTopLeft.y() + size.height() / 2.0);
    };
    const double ring = settings_.Hankei;
    switch (k) {
    case 3:
        centreFrom(dragged, {-ring, 0});
        break;
    case 6:
        centreFrom(dragged, {0, -ring});
        break;
    case 9:
        centreFrom(dragged, {ring, 0});
        break;
    case 12:
        centreFrom(dragged, {0, ring});
        break;
    default:
        break;
    }
    for (int step = 1; step < kNumeralCount; ++step) {
        BallWindow& other = ball((k + step - 1) % kNumeralCount + 1);
        other.moveToTwips(other.topLeftTwips() + offset);
        // One after the other on the screen, as they are moved.
        windows_->send();
    }
    if (k % 3 != 0) {
        centreFrom(ball(12), {0, ring});
    }
    // The centre is now where the clock is shown, and that is where it stops as one piece where
    // the window manager would keep some balls out of its panels.
    shift_ = {};
    placedByDrag_ = true;
    const QPoint intoArea = shiftIntoStandingArea();
    if (!intoArea.isNull()) {
        settings_.FormX += intoArea.x();
        settings_.FormY += intoArea.y();
        moveNumeralsBy(intoArea);
    }
    if (QPoint(settings_.FormX, settings_.FormY) != centreBefore) {
        host_.clockMoved();
    }
}

QPoint ClockFace::shiftIntoStandingArea() const {
    const std::optional<QRect> area = windows_->standingArea();
    if (!area) {
        return {};
    }
    const int tppX = services_.screen.twipsPerPixelX();
    const int tppY = services_.screen.twipsPerPixelY();
    const QRect areaTwips(area->x() * tppX, area->y() * tppY, area->width() * tppX,
                          area->height() * tppY);
    return ShiftIntoArea(ClockBoundsTwips(settings_, tppX, tppY), areaTwips);
}

void ClockFace::keepInStandingArea() {
    if (draggedNumeral_ != 0) {
        return; // the drag's end places the clock
    }
    const QPoint shift = shiftIntoStandingArea();
    moveNumeralsBy(shift - shift_);
    shift_ = shift;
    if (placedByDrag_ && !shift_.isNull()) {
        // The window manager answered the drag's end: the place stored is where the clock stops.
        settings_.FormX += shift.x();
        settings_.FormY += shift.y();
        shift_ = {};
        host_.clockMoved();
    }
    driver_.placeHands(services_.time.now());
    windows_->send();
}

void ClockFace::moveNumeralsBy(QPoint twips) {
    if (twips.isNull()) {
        return;
    }
    for (int k = 1; k <= kNumeralCount; ++k) {
        BallWindow& numeral = ball(k);
        numeral.moveToTwips(numeral.topLeftTwips() + twips);
    }
}

void ClockFace::setUpNumeralBall(int k) {
    BallWindow& window = ball(k);
    window.setBackgroundPicture(NumeralBallPicture(settings_, k, font_, pictureRatio()));
    window.moveToTwips(NumeralTopLeftTwips(settings_, k, services_.screen.twipsPerPixelX(),
                                           services_.screen.twipsPerPixelY()));
    window.setTopMost(settings_.TopMost);
}

void ClockFace::setUpHandBall(int kind) {
    BallWindow& window = ball(HandBallNumber(kind));
    window.setBackgroundPicture(PlainBall(settings_, kind, pictureRatio()));
    // Out of sight beyond the bottom-right corner of every monitor until it is placed: a second
    // ball that is cut stays there.
    const QRect desktop = common::MonitorsBounds(services_.screen.monitorsTwips());
    // The sum of origin and size is the first point past the desktop in both directions, so no
    // part of the ball shows.
    window.moveToTwips({desktop.x() + desktop.width(), desktop.y() + desktop.height()});
    window.setTopMost(settings_.TopMost);
}

qreal ClockFace::pictureRatio() const {
    // All balls are painted at the primary monitor's ratio, wherever they stand.
    return services_.screen.devicePixelRatio(services_.screen.primaryPx());
}

void ClockFace::applyTopMost() {
    for (int number = 1; number <= kBallCount; ++number) {
        ball(number).setTopMost(settings_.TopMost);
    }
}

platform::Task ClockFace::repaintUnder(QRect area, std::chrono::milliseconds limit) {
    std::vector<std::pair<const BallWindow*, int>> waiting;
    for (int number = 1; number <= 15; ++number) {
        BallWindow& window = ball(number);
        // A hidden ball may not be waited for, as it has nothing to paint. The test uses the round
        // shape, so an area that touches only a corner of the window's rectangle does not count.
        if (window.isVisible() && window.shapeOnScreen().intersects(area)) {
            // The count must be taken before the repaint is asked for; otherwise a paint done at
            // once would be missed and the wait would run to its limit.
            waiting.emplace_back(&window, window.paintCount());
            window.repaint();
        }
    }
    // With no ball in the area this is true at once, and the task ends after the first pause.
    const auto repainted = [&] {
        return std::all_of(waiting.begin(), waiting.end(),
                           [](const auto& w) { return w.first->paintCount() > w.second; });
    };
    QElapsedTimer waited;
    waited.start();
    // A pause of zero length lets the main loop run once before the first look.
    co_await platform::Pause(services_.resumer, std::chrono::milliseconds{0});
    while (!repainted() && waited.elapsed() < limit.count()) {
        co_await platform::Pause(services_.resumer, kRepaintPoll);
    }
}

void ClockFace::armClock() {
    const int msec = services_.time.now().msec();
    // At 250 ms into the second the wait is 753 ms, which ends 3 ms into the next one. Right on
    // the boundary the sum is 1003 and is cut to 1000.
    clock_.start(std::clamp(1000 - msec + kAfterSecondMs, 1, 1000));
}

void ClockFace::tickNow() {
    // Armed before the work, so the time the tick takes does not delay the next one. Starting a
    // running timer restarts it, so a call from elsewhere replaces the pending tick and does not
    // add a second.
    armClock();
    driver_.tick(services_.time.now());
    // What the tick moved and printed goes out in one flush.
    windows_->send();
}

void ClockFace::placeHand(int kind, QPoint offsetTwips, const QString& text) {
    BallWindow& window = ball(HandBallNumber(kind));
    const auto at = static_cast<std::size_t>(kind);
    window.showText(settings_.Moji[at] ? text : QString(), settings_.M_Color_J[at], font_);
    const QSize size = window.sizeTwips();
    window.moveToTwips(BallTopLeftTwips(settings_, offsetTwips, size.width(), size.height()) +
                       shift_);
}

void ClockFace::spinStep(int kind, QPoint offsetTwips) {
    BallWindow& window = ball(HandBallNumber(kind));
    const QSize size = window.sizeTwips();
    window.moveToTwips(BallTopLeftTwips(settings_, offsetTwips, size.width(), size.height()) +
                       shift_);
}

} // namespace quelo

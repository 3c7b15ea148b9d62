#include "queloclock/face/clock_face.h"

#include "common/topmost.h"
#include "common/window_drag.h"
#include "platform/services.h"
#include "platform/window_helpers.h"
#include "queloclock/face/ball_picture.h"

#include <QApplication>

namespace quelo {

namespace {
// The clock timer fires this long after each second boundary, so that the new second is seen.
constexpr int kAfterSecondMs = 3;
} // namespace

ClockFace::ClockFace(ClockSettings& settings, platform::Services& services, ClockFaceHost& host)
    : settings_(settings), services_(services), host_(host),
      driver_(
          settings,
          HandRadiiOf(settings, services.screen.twipsPerPixelX(), services.screen.twipsPerPixelY()),
          services.random, *this),
      font_(QApplication::font()) {
    clock_.setSingleShot(true);
    clock_.setTimerType(Qt::PreciseTimer);
    connect(&clock_, &QTimer::timeout, this, &ClockFace::tickNow);
    for (int number = 1; number <= kBallCount; ++number) {
        auto& window = balls_[static_cast<std::size_t>(number)];
        window = std::make_unique<BallWindow>(number, services.screen.twipsPerPixelX(),
                                              services.screen.twipsPerPixelY());
        connect(window.get(), &BallWindow::pressed, this, &ClockFace::onPressed);
        connect(window.get(), &BallWindow::moved, this, &ClockFace::onMoved);
        connect(window.get(), &BallWindow::released, this, &ClockFace::onReleased);
    }
}

ClockFace::~ClockFace() = default;

void ClockFace::build() {
    setUpNumeralBall(12);
    platform::showWithoutActivating(ball(12));
    for (int k = 1; k <= 11; ++k) {
        setUpNumeralBall(k);
        platform::showWithoutActivating(ball(k));
    }
    ball(12).raise();
    for (int kind : {kHourBall, kMinuteBall, kSecondBall}) {
        setUpHandBall(kind);
        platform::showWithoutActivating(ball(HandBallNumber(kind)));
    }
    driver_.start();
    armClock();
}

void ClockFace::onPressed(int number, Qt::MouseButton button, QPoint globalPos) {
    if (number > kNumeralCount || drag_.active() || retired_) {
        return; // the hand balls answer no press; a drag takes no second button
    }
    if (button == Qt::LeftButton) {
        draggedNumeral_ = number;
        DragStartTopLeft = ball(number).topLeftTwips();
        dragStartPx_ = ball(number).position();
        drag_.press(ball(number), globalPos);
        return;
    }
    host_.playChime(number);
    host_.openShow(number);
}

void ClockFace::onMoved(int number, QPoint globalPos) {
    if (number == draggedNumeral_) {
        drag_.move(globalPos);
    }
}

void ClockFace::onReleased(int number, Qt::MouseButton button, QPoint globalPos) {
    if (number == kHourBallNumber && button == Qt::RightButton && !retired_) {
        host_.openMenu(globalPos);
        return;
    }
    if (button == Qt::LeftButton && number == draggedNumeral_ && drag_.release(globalPos)) {
        draggedNumeral_ = 0;
        finishDrag(number);
        platform::showWithoutActivating(ball(kSecondBallNumber));
    }
}

void ClockFace::finishDrag(int k) {
    // The clock's places are twips; the pointer moved the window by whole pixels.
    BallWindow& dragged = ball(k);
    const QPoint movedPx = dragged.position() - dragStartPx_;
    const int tppX = services_.screen.twipsPerPixelX();
    const int tppY = services_.screen.twipsPerPixelY();
    const QPoint released = DragStartTopLeft + QPoint(movedPx.x() * tppX, movedPx.y() * tppY);
    const QSize screenTwips(services_.screen.widthTwips(), services_.screen.heightTwips());
    dragged.moveToTwips(
        common::KeptInsideScreen(QRect(released, dragged.sizeTwips()), screenTwips));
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
        services_.events.processPending();
    }
    if (k % 3 != 0) {
        centreFrom(ball(12), {0, ring});
    }
}

void ClockFace::setUpNumeralBall(int k) {
    BallWindow& window = ball(k);
    window.setBackgroundPicture(NumeralBallPicture(settings_, k, font_));
    window.moveToTwips(NumeralTopLeftTwips(settings_, k, services_.screen.twipsPerPixelX(),
                                           services_.screen.twipsPerPixelY()));
    common::ApplyTopMost(window, settings_.TopMost);
}

void ClockFace::setUpHandBall(int kind) {
    BallWindow& window = ball(HandBallNumber(kind));
    window.setBackgroundPicture(PlainBall(settings_, kind));
    window.moveToTwips({services_.screen.widthTwips(), services_.screen.heightTwips()});
    common::ApplyTopMost(window, settings_.TopMost);
}

void ClockFace::applyTopMost() {
    for (int number = 1; number <= kBallCount; ++number) {
        common::ApplyTopMost(ball(number), settings_.TopMost);
    }
}

void ClockFace::armClock() {
    const int msec = services_.time.now().msec();
    clock_.start(std::clamp(1000 - msec + kAfterSecondMs, 1, 1000));
}

void ClockFace::tickNow() {
    if (retired_) {
        return;
    }
    // Armed first: a spin or a show inside this tick lets the next ticks run.
    armClock();
    ++tickDepth_;
    driver_.tick(services_.time.now());
    --tickDepth_;
}

void ClockFace::retire() {
    retired_ = true;
    clock_.stop();
    for (int number = 1; number <= kBallCount; ++number) {
        ball(number).hide();
    }
}

void ClockFace::placeHand(int kind, QPoint offsetTwips, const QString& text) {
    BallWindow& window = ball(HandBallNumber(kind));
    const auto at = static_cast<std::size_t>(kind);
    window.showText(settings_.Moji[at] ? text : QString(), settings_.M_Color_J[at], font_);
    const QSize size = window.sizeTwips();
    window.moveToTwips(BallTopLeftTwips(settings_, offsetTwips, size.width(), size.height()));
}

void ClockFace::spinStep(int kind, QPoint offsetTwips) {
    BallWindow& window = ball(HandBallNumber(kind));
    const QSize size = window.sizeTwips();
    window.moveToTwips(BallTopLeftTwips(settings_, offsetTwips, size.width(), size.height()));
    services_.events.processFor(kSpinStepMs);
}

} // namespace quelo

// SPDX-License-Identifier: MIT
#pragma once

#include "common/window_drag.h"
#include "platform/ball_window_system.h"
#include "platform/task.h"
#include "queloclock/ball_numbers.h"
#include "queloclock/clock_settings.h"
#include "queloclock/face/ball_window.h"
#include "queloclock/face/clock_driver.h"

#include <QFont>
#include <QObject>
#include <QTimer>
#include <array>
#include <chrono>
#include <memory>

namespace platform {
struct Services;
}

namespace quelo {

// What the face hands on to the program.
class ClockFaceHost {
  public:
    virtual ~ClockFaceHost() = default;
    // The full hour's chime and show, each where the host's plan for it allows.
    virtual void playChime(int showHour) = 0;
    virtual void openShow(int showHour) = 0;
    // See ClockDriverHost.
    virtual void fullHourComing() = 0;
    virtual HourPlan planFullHour(int hourOfDay) = 0;
    // A person asked for the hour's chime and show, with a press on its numeral.
    virtual void playHourNow(int hour) = 0;
    // The right button was released over the hour ball.
    virtual void openMenu(QPoint globalPos) = 0;
    // A drag has ended with the clock centre (FormX, FormY) somewhere else.
    virtual void clockMoved() = 0;
};

// The fifteen ball windows and the clock driver that moves the hands. Building it places the
// numerals on the ring round (FormX, FormY) and the hands round its centre for the time (a second
// ball that is cut out of sight at the bottom-right corner of the screen) before any is shown,
// and starts the clock, whose first tick a moment later sees a full hour or a new minute; later
// ticks come just after each second boundary.
class ClockFace final : public QObject, private ClockDriverHost {
    Q_OBJECT

  public:
    ClockFace(ClockSettings& settings, platform::Services& services, ClockFaceHost& host);
    ~ClockFace() override;

    void build();

    BallWindow& ball(int number) { return *balls_.at(static_cast<std::size_t>(number)); }
    const BallWindow& ball(int number) const {
        return *balls_.at(static_cast<std::size_t>(number));
    }
    void applyTopMost();

    // Repaints the balls that show in the area (screen pixels), where a window has just gone;
    // ends when they have, or after at most the given time.
    platform::Task repaintUnder(QRect area, std::chrono::milliseconds limit);

    // A tick now, as the clock timer does.
    void tickNow();

  private:
    void onPressed(int number, Qt::MouseButton button, QPoint globalPos);
    void onMoved(int number, QPoint globalPos);
    void onReleased(int number, Qt::MouseButton button, QPoint globalPos);
    // After the dragged numeral k was let go: keeps it on the monitors, moves the other
    // numerals by the same offset and takes the new clock centre from the ring; tells the host
    // when the centre moved.
    // The drag of numeral k has ended: the ring follows it and the second ball shows again.
    void endDrag(int k);
    void finishDrag(int k);
    // Where the window manager lets the balls stand only in an area: how far the clock round its
    // stored centre is to move to lie wholly in it, in twips.
    QPoint shiftIntoStandingArea() const;
    // Shows the clock as a whole where every ball can stand, after the window manager has moved
    // a ball from where it was asked.
    void keepInStandingArea();
    void moveNumeralsBy(QPoint twips);

    // The device pixels to the pixel at which the balls are painted.
    qreal pictureRatio() const;
    void setUpNumeralBall(int k);
    void setUpHandBall(int kind);
    void armClock();

    void placeHand(int kind, QPoint offsetTwips, const QString& text) override;
    void spinStep(int kind, QPoint offsetTwips) override;
    void playChime(int showHour) override { host_.playChime(showHour); }
    void openShow(int showHour) override { host_.openShow(showHour); }
    void fullHourComing() override { host_.fullHourComing(); }
    HourPlan planFullHour(int hourOfDay) override { return host_.planFullHour(hourOfDay); }

    ClockSettings& settings_;
    platform::Services& services_;
    ClockFaceHost& host_;
    ClockDriver driver_;
    QFont font_;
    // The balls' windows go before the windows system that made them.
    std::unique_ptr<platform::BallWindowSystem> windows_;
    std::array<std::unique_ptr<BallWindow>, kBallCount + 1> balls_;
    QTimer clock_;
    // The numeral being dragged (0: none), the drag and where the numeral started.
    int draggedNumeral_ = 0;
    common::WindowDrag drag_;
    QPoint DragStartTopLeft;
    QPoint dragStartPx_;
    // How far the clock is shown from its stored centre, in twips, to stand where the window
    // manager lets every ball stand; the stored centre stays the place a person chose.
    QPoint shift_;
    // A person has dragged the clock in this run: the place stored is where it is shown.
    bool placedByDrag_ = false;
};

} // namespace quelo

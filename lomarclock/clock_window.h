// SPDX-License-Identifier: MIT
#pragma once

#include "common/window_drag.h"
#include "lomarclock/clock_ticker.h"
#include "lomarclock/dial_geometry.h"
#include "lomarclock/dial_painter.h"
#include "lomarclock/pendulum.h"
#include "lomarclock/pendulum_settings.h"
#include "platform/picture_pane.h"
#include "platform/raster.h"
#include "platform/services.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

namespace lomar {

// The clock window: a small framed window without a title bar holding the dial and, below it,
// the pendulum. Building it is the window's load: it paints the dial's background and the bob,
// starts the pendulum, and starts the once-a-second and the pendulum timers. A left press on the
// dial or the pendulum drags it, one on its frame resizes it; a right-button release on the dial
// or the pendulum asks for the menu.
class ClockWindow : public QWidget {
    Q_OBJECT

  public:
    // The window at its start, its frame included, in pixels: the framed panel and 4 pixels of
    // frame round it. Dragging the frame resizes the window; nothing inside follows.
    static constexpr QSize kWindowSize{98, 157};
    static constexpr int kFrameBorder = 4;
    // How far a corner of the frame reaches along its edges.
    static constexpr int kFrameCornerReach = 16;
    static constexpr QSize kMinimumSize{16, 16};
    // Places inside the window, in pixels.
    static constexpr QRect kPanelRect{4, 4, 90, 149};
    static constexpr QRect kDialRect{8, 8, 80, 80};
    static constexpr QRect kPendulumRect{8, 88, 80, 57};
    static constexpr int kTickMs = 100;

    ClockWindow(platform::Services services, const PendulumSettings& settings);

    // Shows the window and gives it the focus, as a program the user has just started takes it;
    // so that Escape or Space reaches an alarm ringing at once. At no other time does the clock
    // take the focus by itself.
    void showActivated();

    // The window's place in twips, as the settings keep it: where the program put it or the user
    // left it, not where a window manager may have shifted it to, so that a start and a quit
    // never move it.
    QPoint placeTwips() const;
    // Moves the window's top-left corner to a place in twips.
    void moveToTwips(QPoint placeTwips);
    // Puts the window into the topmost band or takes it out, and keeps the choice for dragging.
    void applyTopMost(bool topMost);

    const platform::Raster& dialPicture() const { return dial_; }
    // The pendulum's picture where it is now.
    platform::Raster pendulumPicture() const;
    const ClockTicker& ticker() const { return ticker_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  signals:
    // A right-button release on the dial or the pendulum, at that place on the screen.
    void menuRequested(QPoint globalPos);
    // A drag, or a resize by hand from the left or top, has ended with the window elsewhere.
    void placeChanged();

  private:
    bool onPictures(QPoint pos) const;
    // A left press on the frame: the window manager's resize, or one by hand where it has none.
    bool startResize(QPoint pos, QPoint globalPos);
    void showResizeCursor(QPoint pos);
    // Resizes and moves the frame, with the size the window manager is told to keep.
    void setFrame(const QRect& frame);
    void tickSecond();
    void swingPendulum();
    void drawFrame(QPainter& painter) const;

    platform::Services services_;
    std::array<platform::BgrColour, 8> colours_;
    std::array<QString, kAlarmCount + 1> alarmSounds_;
    DialFrame dialFrame_;
    platform::Raster dialBackground_;
    platform::Raster dial_;
    HandsRedraw handsRedraw_;
    platform::Raster bob_;
    Pendulum pendulum_;
    ClockTicker ticker_;
    // The dial and the pendulum as the display server shows them: a new picture costs one
    // upload, not a repaint of the window.
    // Made once the native window has its flags: changing them makes a new one.
    std::unique_ptr<platform::PicturePane> dialPane_;
    std::unique_ptr<platform::PicturePane> pendulumPane_;
    QTimer tickTimer_;
    common::WindowDrag drag_;
    // A resize by hand: the edges that follow the pointer, from the place at the press.
    struct HandResize {
        Qt::Edges edges;
        QRect start;
        QPoint pressedAt;
    };
    std::optional<HandResize> handResize_;
    // The place asked for last, in pixels; and, for a drag, the place and the pointer at its
    // press.
    QPoint place_;
    QPoint dragFrom_;
    QPoint dragPointer_;
    // The window manager resizes the window from its left or top edge: the place it shows is the
    // user's.
    bool placeFollowsFrame_ = false;
    bool topMost_ = false;
};

} // namespace lomar

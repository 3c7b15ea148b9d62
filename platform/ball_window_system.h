// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

// Which mouse events a ball window reports. A press on a window that reports none does nothing.
enum class BallInput {
    None,
    Buttons,        // presses and releases
    ButtonsAndDrag, // presses, releases, and motion while a button is held
};

// One small round top-level window that shows a picture: no frame, no taskbar entry, never the
// focus. Places are screen pixels.
class BallSurface : public QObject {
    Q_OBJECT

  public:
    // Sizes the window to the picture, gives it the ellipse inscribed in it as its shape
    // (outside it the window neither shows nor takes the mouse) and shows the picture. The
    // picture stays on the screen by itself when something that covered it goes away.
    virtual void setPicture(const QImage& picture) = 0;
    virtual void moveTo(QPoint topLeft) = 0;
    virtual QPoint position() const = 0;
    virtual QSize size() const = 0;
    QRect geometry() const { return {position(), size()}; }

    // Shows the window without giving it the focus, in front of its band.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    virtual void raise() = 0;
    // The topmost band on or off, without moving the window or giving it the focus.
    virtual void setTopMostBand(bool on) = 0;
    virtual bool inTopMostBand() const = 0;
    // A mouse pointer of its own while the mouse is over the window: a 32-bit picture with alpha
    // and the pointer's hot spot in it.
    virtual void setPointer(const QImage& picture, QPoint hotSpot) = 0;

    // How many times the window has put its picture on the screen.
    virtual int paintCount() const = 0;
    // Puts the picture on the screen again; paintCount grows once it has been.
    virtual void repaint() = 0;

  signals:
    void pressed(Qt::MouseButton button, QPoint globalPos);
    void moved(QPoint globalPos);
    void released(Qt::MouseButton button, QPoint globalPos);
};

// Makes the ball windows of one clock face.
class BallWindowSystem {
  public:
    virtual ~BallWindowSystem() = default;
    virtual std::unique_ptr<BallSurface> createBall(BallInput input) = 0;
    // Sends what the windows were asked so far at once, without waiting for the turn of the
    // event loop to end.
    virtual void send() = 0;
    // Where every ball can stand, in pixels, under a window manager seen moving a ball it
    // manages from where it was asked, as one that keeps its windows out of its panels does.
    // None while the balls stand wherever they are put.
    virtual std::optional<QRect> standingArea() const { return std::nullopt; }
    // Called each time the area where every ball can stand changes.
    void onStandingAreaChanged(std::function<void()> changed) {
        standingAreaChanged_ = std::move(changed);
    }

  protected:
    void standingAreaChanged() const {
        if (standingAreaChanged_) {
            standingAreaChanged_();
        }
    }

  private:
    std::function<void()> standingAreaChanged_;
};

// Ball windows on an X connection of the program's own when the program runs on X: a move is one
// request and the server keeps each picture by itself, so an idle clock costs the server and the
// program next to nothing. Elsewhere, or when that connection cannot be had, Qt windows.
std::unique_ptr<BallWindowSystem> OpenBallWindowSystem();
// Ball windows as Qt raster windows.
std::unique_ptr<BallWindowSystem> OpenQtBallWindows();
// Ball windows on an X connection of the program's own; none when the display or its extensions
// do not allow them.
std::unique_ptr<BallWindowSystem> OpenXcbBallWindows();

} // namespace platform

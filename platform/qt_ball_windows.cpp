// SPDX-License-Identifier: MIT
#include "platform/ball_window_system.h"
#include "platform/window_helpers.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>

namespace platform {

namespace {

// A plain raster window, not a widget: a moved widget asks the display server for its frame on
// every move.
class QtBallWindow final : public QRasterWindow {
  public:
    // Shows balls in Qt raster windows, the fallback when the XCB window system cannot be opened.
    // QtBallWindows makes a QtBallSurface for each ball, which owns one window and forwards calls
    // to it. The window keeps the latest picture for its paint events and reports the mouse back
    // through the surface's signals, filtered by its BallInput.
    QtBallWindow(BallSurface& surface, BallInput input) : surface_(surface), input_(input) {
        makeDesktopGadget(*this);
    }

    // A picture of unchanged size costs only a paint request; the limits and the elliptic shape
    // depend on the size alone. Paint requests can merge, so two pictures set in quick succession
    // may raise paintCount_ by 1, with the later one shown.
    void setPicture(const QImage& picture) {
        picture_ = picture;
        if (size() != picture.size()) {
            resize(picture.size());
            // Equal minimum and maximum leave a window manager no other size to give.
            setMinimumSize(picture.size());
            setMaximumSize(picture.size());
            setEllipticShape(*this, picture.size());
        }
        update();
    }
    int paintCount() const { return paintCount_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
        ++paintCount_;
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (input_ != BallInput::None) {
            emit surface_.pressed(event->button(), event->globalPosition().toPoint());
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Movement with no button held is dropped, so hovering never reaches the surface.
        if (input_ == BallInput::ButtonsAndDrag && event->buttons() != Qt::NoButton) {
            // Desktop coordinates stay meaningful while the window itself moves under the pointer;
            // window coordinates would shift with it.
            emit surface_.moved(event->globalPosition().toPoint());
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (input_ != BallInput::None) {
            emit surface_.released(event->button(), event->globalPosition().toPoint());
        }
    }

  private:
    BallSurface& surface_;
    BallInput input_;
    QImage picture_;
    int paintCount_ = 0;
};

class QtBallSurface final : public BallSurface {
  public:
    // The window is a member of the surface it refers to, so the reference cannot outlive its
    // target. During construction the window only stores it.
    explicit QtBallSurface(BallInput input) : window_(*this, input) {}

    void setPicture(const QImage& picture) override { window_.setPicture(picture); }
    void moveTo(QPoint topLeft) override { window_.setPosition(topLeft); }
    QPoint position() const override { return window_.position(); }
    QSize size() const override { return window_.size(); }
    void show() override { showWithoutActivating(window_); }
    void hide() override { window_.hide(); }
    bool isVisible() const override { return window_.isVisible(); }
    void raise() override { window_.raise(); }
    // The qualified name is needed: a plain setTopMostBand would find this member and hide the
    // helper.
    void setTopMostBand(bool on) override { platform::setTopMostBand(window_, on); }
    bool inTopMostBand() const override {
        return window_.flags().testFlag(Qt::WindowStaysOnTopHint);
    }
    void setPointer(const QImage& picture, QPoint hotSpot) override {
        window_.setCursor(QCursor(QPixmap::fromImage(picture), hotSpot.x(), hotSpot.y()));
    }
    int paintCount() const override { return window_.paintCount(); }
    // Only asks for a paint; paintCount rises when the event loop delivers it.
    void repaint() override { window_.update(); }

  private:
    QtBallWindow window_;
};

class QtBallWindows final : public BallWindowSystem {
  public:
    std::unique_ptr<BallSurface> createBall(BallInput input) override {
        return std::make_unique<QtBallSurface>(input);
    }
    // Qt sends its requests by itself.
    void send() override {}
};

} // namespace

std::unique_ptr<BallWindowSystem> OpenQtBallWindows() {
    return std::make_unique<QtBallWindows>();
}

// A null result from the XCB side selects Qt. The caller owns whichever is returned.
std::unique_ptr<BallWindowSystem> OpenBallWindowSystem() {
    if (auto own = OpenXcbBallWindows()) {
        return own;
    }
    return OpenQtBallWindows();
}

} // namespace platform

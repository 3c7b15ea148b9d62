// SPDX-License-Identifier: MIT
#include "common/zoom_open_effect.h"

#include "platform/task.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace common {

namespace {

// Where a zoom that fails says so, for either program.
Q_LOGGING_CATEGORY(lcZoomOpen, "clocks.dialogs", QtWarningMsg)

// After the window has appeared the last rectangle goes; if the window never appears, it goes
// after this long.
constexpr std::chrono::milliseconds kLingerAfterShow{50};
// The animation goes on from the main loop this often, showing the rectangle its time has come to.
constexpr std::chrono::milliseconds kZoomTick{1};
constexpr std::chrono::milliseconds kLingerAtMost{1000};

int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// A frameless window over the window's place that never takes the focus or the mouse, has no
// taskbar entry and is not managed. It stands in for drawing straight on the screen: it shows
// what the screen showed there, with the current rectangle drawn over it (each rectangle covers
// the smaller ones before it).
class ZoomOverlay final : public QWidget {
  public:
    ZoomOverlay(QWidget& target, const QRect& place, QPixmap screen, const QColor& fill)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::Tool),
          target_(&target), place_(place), screen_(std::move(screen)), fill_(fill) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(place);
        target.installEventFilter(this);
    }

    // Shows itself and plays the rectangles, then has the target shown.
    void play(std::function<void()> showTarget) {
        show();
        playing_ = grow(std::move(showTarget));
        // Closes soon after the target has been shown, or after a while in any case, also after
        // a failure.
        playing_->start(lcZoomOpen(), "zoom-open effect",
                        [this] { QTimer::singleShot(kLingerAtMost, this, &QWidget::close); });
    }

  private:
    platform::Task grow(std::function<void()> showTarget) {
        QElapsedTimer clock;
        clock.start();
        for (int step = 1; step < kZoomSteps;) {
            present(ZoomRectangle(place_, step));
            co_await platform::Pause(mainLoop_, kZoomTick);
            // Each rectangle covers the smaller ones before it: a late turn skips those whose
            // time has passed.
            const auto due = std::chrono::nanoseconds(clock.nsecsElapsed()) / kZoomFrameInterval;
            step = std::clamp(static_cast<int>(due) + 1, step + 1, kZoomSteps);
        }
        present(ZoomRectangle(place_, kZoomSteps));
        if (target_) {
            showTarget();
        }
    }

    // Shows the rectangle (screen coordinates) at once.
    void present(const QRect& rectangle) {
        rectangle_ = rectangle.translated(-place_.topLeft());
        repaint(rectangle_);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == target_ && event->type() == QEvent::Show) {
            QTimer::singleShot(kLingerAfterShow, this, &QWidget::close);
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, screen_);
        if (!rectangle_.isEmpty()) {
            painter.fillRect(rectangle_, fill_);
            painter.setPen(Qt::black);
            painter.drawRect(rectangle_.adjusted(0, 0, -1, -1));
        }
    }

  private:
    QPointer<QWidget> target_;
    QRect place_;
    QPixmap screen_;
    QColor fill_;
    QRect rectangle_;
    platform::MainLoopResumer mainLoop_;
    std::optional<platform::Task> playing_;
};

} // namespace

QRect ZoomRectangle(const QRect& window, int step) {
    const double f = static_cast<double>(step) / kZoomSteps;
    const int width = RoundHalfEven(window.width() * f);
    const int height = RoundHalfEven(window.height() * f);
    const int x = RoundHalfEven(window.left() + (window.width() - width) / 2.0);
    const int y = RoundHalfEven(window.top() + (window.height() - height) / 2.0);
    return {x, y, width, height};
}

void ZoomOpenEffect(QWidget& window, std::function<void()> showWindow) {
    const QRect place = window.frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(place.center());
    if (place.isEmpty() || !screen) {
        showWindow();
        return;
    }
    const QRect onScreen = place.translated(-screen->geometry().topLeft());
    auto* overlay = new ZoomOverlay(
        window, place,
        screen->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height()),
        window.palette().color(QPalette::Window));
    overlay->play(std::move(showWindow));
}

} // namespace common

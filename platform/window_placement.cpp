// SPDX-License-Identifier: MIT
#include "platform/window_placement.h"

#include "platform/wm_command_socket.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <optional>

namespace platform {

namespace {

// How often, and how many times, a window just shown is looked for in the window manager's tree.
constexpr int kLookEveryMs = 50;
constexpr int kLooks = 100;

// Keeps the place its window is to stand at and has the window manager put it there. A window
// manager that centres floating windows is told on its command socket. Any other may put a window
// somewhere else when it first takes it (beside its title bar, say) while it honours a move
// afterwards: once the shown window has been placed, it is moved to its place again, once.
class WmPlacer final : public QObject {
    Q_OBJECT
  public:
    WmPlacer(QWidget& window, std::optional<QString> socketPath)
        : QObject(&window), window_(window), socketPath_(std::move(socketPath)) {
        setObjectName(QStringLiteral("wm placer"));
        look_.setInterval(kLookEveryMs);
        connect(&look_, &QTimer::timeout, this, [this] {
            if (lookedAfter() || ++looks_ >= kLooks) {
                look_.stop();
            }
        });
        window_.installEventFilter(this);
    }

    void place(QPoint topLeft) {
        wanted_ = topLeft;
        if (!socketPath_ || !window_.isVisible()) {
            // Where Qt shows it first; a window manager may still put it elsewhere, and is told.
            window_.move(topLeft);
        } else if (!tellWm()) {
            startLooking();
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && !shownOnce_) {
            shownOnce_ = true;
            startLooking();
        }
        return false;
    }

  private:
    void startLooking() {
        looks_ = 0;
        look_.start();
    }

    bool lookedAfter() { return socketPath_ ? tellWm() : placeAgainWhereTakenElsewhere(); }

    // True once the window stands at its place, or has been sent there again.
    bool placeAgainWhereTakenElsewhere() {
        const QWindow* native = window_.windowHandle();
        if (!native || !native->isExposed()) {
            return false;
        }
        if (window_.frameGeometry().topLeft() != wanted_) {
            window_.move(wanted_);
        }
        return true;
    }

    // Moves the window's frame so that the window's contents stand at the place.
    bool tellWm() {
        if (!socket_ || !socket_->connected()) {
            socket_ = std::make_unique<WmCommandSocket>(*socketPath_);
        }
        const auto xWindow = static_cast<quint32>(window_.winId());
        const auto offset = socket_->contentOffset(xWindow);
        if (!offset) {
            return false;
        }
        const QPoint frame = wanted_ - *offset;
        return socket_->run(QStringLiteral("[id=%1] move absolute position %2 %3")
                                .arg(xWindow)
                                .arg(frame.x())
                                .arg(frame.y())
                                .toUtf8());
    }

    QWidget& window_;
    std::optional<QString> socketPath_;
    QPoint wanted_;
    QTimer look_;
    int looks_ = 0;
    bool shownOnce_ = false;
    std::unique_ptr<WmCommandSocket> socket_;
};

} // namespace

void PlaceWindow(QWidget& window, QPoint topLeft) {
    auto* placer =
        window.findChild<WmPlacer*>(QStringLiteral("wm placer"), Qt::FindDirectChildrenOnly);
    if (!placer) {
        placer = new WmPlacer(window, PlacingWmSocketPath());
    }
    placer->place(topLeft);
}

} // namespace platform

#include "window_placement.moc"

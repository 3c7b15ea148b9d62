// SPDX-License-Identifier: MIT
#include "platform/window_placement.h"

#include "platform/wm_command_socket.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace platform {

namespace {

// How often, and how many times, a window just shown is looked for in the window manager's tree.
constexpr int kLookEveryMs = 50;
constexpr int kLooks = 100;

// Keeps the place its window is to stand at and has the window manager put it there.
class WmPlacer final : public QObject {
    Q_OBJECT
  public:
    WmPlacer(QWidget& window, QString socketPath)
        : QObject(&window), window_(window), socketPath_(std::move(socketPath)) {
        setObjectName(QStringLiteral("wm placer"));
        look_.setInterval(kLookEveryMs);
        connect(&look_, &QTimer::timeout, this, [this] {
            if (tellWm() || ++looks_ >= kLooks) {
                look_.stop();
            }
        });
        window_.installEventFilter(this);
    }

    void place(QPoint topLeft) {
        wanted_ = topLeft;
        if (!window_.isVisible()) {
            // Where Qt shows it first; the window manager then centres it, and is told.
            window_.move(topLeft);
        } else if (!tellWm()) {
            startLooking();
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            startLooking();
        }
        return false;
    }

  private:
    void startLooking() {
        looks_ = 0;
        look_.start();
    }

    // Moves the window's frame so that the window's contents stand at the place.
    bool tellWm() {
        if (!socket_ || !socket_->connected()) {
            socket_ = std::make_unique<WmCommandSocket>(socketPath_);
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
    QString socketPath_;
    QPoint wanted_;
    QTimer look_;
    int looks_ = 0;
    std::unique_ptr<WmCommandSocket> socket_;
};

} // namespace

void PlaceWindow(QWidget& window, QPoint topLeft) {
    const auto socketPath = PlacingWmSocketPath();
    if (!socketPath) {
        window.move(topLeft);
        return;
    }
    auto* placer =
        window.findChild<WmPlacer*>(QStringLiteral("wm placer"), Qt::FindDirectChildrenOnly);
    if (!placer) {
        placer = new WmPlacer(window, *socketPath);
    }
    placer->place(topLeft);
}

} // namespace platform

#include "window_placement.moc"

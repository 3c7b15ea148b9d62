// SPDX-License-Identifier: MIT
#include "lomarclock/clock_window.h"

#include "common/monitors.h"
#include "common/topmost.h"
#include "common/twips_layout.h"
#include "lomarclock/dial_painter.h"
#include "lomarclock/frame_resize.h"
#include "lomarclock/lomar_log.h"
#include "platform/log_quote.h"
#include "platform/window_helpers.h"
#include "platform/window_placement.h"
#include "platform/workspace_follower.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QWindow>
#include <cmath>
#include <qdrawutil.h>

namespace lomar {

namespace {

constexpr platform::BgrColour kButtonFace = 0xC0C0C0;

// The light and dark edges of the raised window frame and the sunken panel.
QPalette EdgePalette() {
    QPalette palette;
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, platform::toQColor(kButtonFace));
    palette.setColor(QPalette::Button, platform::toQColor(kButtonFace));
    palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Shadow, Qt::black);
    return palette;
}

// The pictures are painted at the device pixels of the screen, so that their rims are smooth.
qreal PictureRatio(const platform::Services& services) {
    return services.screen.devicePixelRatio(services.screen.primaryPx());
}

// An area in pixels as the device pixels of a picture of that ratio that it covers.
QRegion DevicePixels(const QRegion& pixels, qreal ratio) {
    if (ratio == 1) {
        return pixels;
    }
    QRegion device;
    for (const QRect& area : pixels) {
        device +=
            QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
    }
    return device;
}

} // namespace

ClockWindow::ClockWindow(platform::Services services, const PendulumSettings& settings)
    : services_(services), colours_(settings.Color), alarmSounds_(settings.AlarmSound),
      dialFrame_(QSizeF(kDialRect.size()), settings.DialScale),
      dialBackground_(kDialRect.size(), settings.Color[kBackground], PictureRatio(services)),
      bob_(QSize(Pendulum::kBobSize, Pendulum::kBobSize), 0x000000, PictureRatio(services)),
      pendulum_(kPendulumRect.width() / 2.0), ticker_(settings) {
    // A small window of its own on the desktop: no title bar (the frame is drawn), no taskbar
    // entry. It takes the focus only when it is shown by the program (see showActivated). A tool
    // window for the window manager, but not a Qt::Tool: Qt makes those transients of a window
    // that is never shown, which some window managers then keep hidden.
    // The topmost band is part of the flags the native window is made with: changing a widget's
    // flags later may make a new native window, leaving the picture panes and hints on the old one.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint |
                   (settings.TopMost ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
    platform::markAsUtilityWindow(*this);
    platform::keepOutOfTaskbar(*this);
    platform::showOnEveryWorkspace(*this);
    // Owned by the window, as its child.
    new platform::WorkspaceFollower(*this);
    dialPane_ = std::make_unique<platform::PicturePane>(*this, kDialRect);
    pendulumPane_ = std::make_unique<platform::PicturePane>(*this, kPendulumRect);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setWindowTitle(tr("Lomar時計"));
    // A fixed size for the window manager: the frame is resized only by the clock's own edge
    // drag, and tiling window managers float a window that cannot be resized.
    setFixedSize(kWindowSize);
    setMouseTracking(true);
    const common::TwipsLayout layout(services_.screen.twipsPerPixelX(),
                                     services_.screen.twipsPerPixelY());
    place_ = QPoint(layout.toPixelsX(settings.FormX), layout.toPixelsY(settings.FormY));
    platform::PlaceWindow(*this, place_);

    PaintDial(dialBackground_, colours_[kBackground]);
    PaintBob(bob_, colours_[kBob]);
    DrawDialNumerals(dialBackground_, dialFrame_, colours_[kNumerals], font());
    dial_ = dialBackground_;

    dialPane_->show(dial_.image());
    pendulumPane_->keep(PendulumPictureKey(pendulum_), pendulumPicture().image());

    // The once-a-second work and the pendulum share one timer, so that the clock wakes up ten
    // times a second and not at two drifting rhythms.
    // Each tick ends with one flush of what it drew.
    connect(&tickTimer_, &QTimer::timeout, this, [this] {
        tickSecond();
        swingPendulum();
        dialPane_->send();
        pendulumPane_->send();
    });
    tickTimer_.start(kTickMs);

    applyTopMost(settings.TopMost);
}

void ClockWindow::showActivated() {
    // The topmost band is entered without activation; this showing is the one that activates.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    show();
    raise();
    activateWindow();
}

QPoint ClockWindow::placeTwips() const {
    return {place_.x() * services_.screen.twipsPerPixelX(),
            place_.y() * services_.screen.twipsPerPixelY()};
}

void ClockWindow::moveToTwips(QPoint placeTwips) {
    const common::TwipsLayout layout(services_.screen.twipsPerPixelX(),
                                     services_.screen.twipsPerPixelY());
    place_ = QPoint(layout.toPixelsX(placeTwips.x()), layout.toPixelsY(placeTwips.y()));
    platform::PlaceWindow(*this, place_);
}

void ClockWindow::applyTopMost(bool topMost) {
    topMost_ = topMost;
    common::ApplyTopMost(*this, topMost);
    platform::markAsUtilityWindow(*this);
}

bool ClockWindow::onPictures(QPoint pos) const {
    return kDialRect.contains(pos) || kPendulumRect.contains(pos);
}

void ClockWindow::tickSecond() {
    const std::optional<SecondChange> change = ticker_.tick(services_.time.now());
    if (!change) {
        return;
    }
    if (change->startedAlarm != 0) {
        const QString& sound = alarmSounds_[static_cast<std::size_t>(change->startedAlarm)];
        qCInfo(lcLomar).noquote().nospace() << "alarm started: " << platform::LogQuoted(sound);
        services_.sound.playLooping(sound);
    }
    // Only the pixels the hands left and reach are drawn and sent.
    const QRegion changed =
        handsRedraw_.redraw(dial_, dialBackground_, dialFrame_, change->hands, colours_);
    if (dialPane_->active()) {
        dialPane_->showChanged(dial_.image(), DevicePixels(changed, dial_.ratio()));
    } else {
        update(changed.translated(kDialRect.topLeft()));
    }
}

void ClockWindow::swingPendulum() {
    pendulum_.swing();
    if (!pendulumPane_->active()) {
        update(kPendulumRect);
        return;
    }
    // The swing passes the same hundred or so pixel places over and over: the server keeps the
    // picture of each, which is drawn and sent once.
    const quint64 place = PendulumPictureKey(pendulum_);
    if (!pendulumPane_->showKept(place)) {
        pendulumPane_->keep(place, pendulumPicture().image());
    }
}

platform::Raster ClockWindow::pendulumPicture() const {
    platform::Raster picture(kPendulumRect.size(), colours_[kBackground], bob_.ratio());
    DrawPendulum(picture, bob_, colours_[kBackground], colours_[kString], pendulum_);
    return picture;
}

void ClockWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Space) {
        ticker_.silence();
        services_.sound.stop();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ClockWindow::mousePressEvent(QMouseEvent* event) {
    placeFollowsFrame_ = false;
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton || startResize(pos, event->globalPosition().toPoint())) {
        return;
    }
    if (onPictures(pos)) {
        dragFrom_ = place_;
        dragPointer_ = event->globalPosition().toPoint();
        drag_.press(*this, dragPointer_);
    }
}

bool ClockWindow::startResize(QPoint pos, QPoint globalPos) {
    const Qt::Edges edges = FrameEdgesAt(size(), pos, kFrameBorder, kFrameCornerReach);
    if (!edges) {
        return false;
    }
    QWindow* native = windowHandle();
    if (native && native->startSystemResize(edges)) {
        placeFollowsFrame_ = edges & (Qt::LeftEdge | Qt::TopEdge);
    } else {
        handResize_ = HandResize{edges, geometry(), globalPos};
    }
    return true;
}

void ClockWindow::showResizeCursor(QPoint pos) {
    const Qt::Edges edges = FrameEdgesAt(size(), pos, kFrameBorder, kFrameCornerReach);
    const bool left = edges.testFlag(Qt::LeftEdge);
    const bool right = edges.testFlag(Qt::RightEdge);
    const bool top = edges.testFlag(Qt::TopEdge);
    const bool bottom = edges.testFlag(Qt::BottomEdge);
    if ((left && top) || (right && bottom)) {
        setCursor(Qt::SizeFDiagCursor);
    } else if ((right && top) || (left && bottom)) {
        setCursor(Qt::SizeBDiagCursor);
    } else if (left || right) {
        setCursor(Qt::SizeHorCursor);
    } else if (top || bottom) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
}

void ClockWindow::setFrame(const QRect& frame) {
    setFixedSize(frame.size());
    setGeometry(frame);
}

void ClockWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint globalPos = event->globalPosition().toPoint();
    if (handResize_) {
        setFrame(ResizedFrom(handResize_->start, handResize_->edges,
                             globalPos - handResize_->pressedAt, kMinimumSize));
        return;
    }
    if (!drag_.move(globalPos) && event->buttons() == Qt::NoButton) {
        showResizeCursor(event->position().toPoint());
    }
}

void ClockWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && handResize_) {
        const QRect resized =
            ResizedFrom(handResize_->start, handResize_->edges,
                        event->globalPosition().toPoint() - handResize_->pressedAt, kMinimumSize);
        setFrame(resized);
        const QPoint moved = resized.topLeft() - handResize_->start.topLeft();
        place_ += moved;
        handResize_.reset();
        if (!moved.isNull()) {
            emit placeChanged();
        }
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const QPoint pointer = event->globalPosition().toPoint();
        // A click on the clock gives it the keyboard, so that Escape or Space can silence an
        // alarm even where no window manager hands out the focus; a drag leaves the keyboard
        // where the user was typing.
        if (!drag_.active() || pointer == dragPointer_) {
            activateWindow();
        }
        if (drag_.release(pointer)) {
            const QRect dropped(dragFrom_ + pointer - dragPointer_, frameGeometry().size());
            place_ = common::KeptOnMonitors(dropped, services_.screen.monitorsPx());
            platform::PlaceWindow(*this, place_);
            applyTopMost(topMost_);
            if (place_ != dragFrom_) {
                emit placeChanged();
            }
        }
    } else if (event->button() == Qt::RightButton && onPictures(event->position().toPoint())) {
        emit menuRequested(event->globalPosition().toPoint());
    }
}

void ClockWindow::closeEvent(QCloseEvent* event) {
    // Closed from outside (the window manager): the program ends without saving; the place and
    // the always-on-top choice were kept when the person changed them.
    event->accept();
    QCoreApplication::quit();
}

void ClockWindow::moveEvent(QMoveEvent* event) {
    if (placeFollowsFrame_) {
        place_ = frameGeometry().topLeft();
    }
    QWidget::moveEvent(event);
}

void ClockWindow::drawFrame(QPainter& painter) const {
    const QPalette edges = EdgePalette();
    const QBrush face(platform::toQColor(kButtonFace));
    qDrawWinPanel(&painter, rect(), edges, false, &face);
    const QBrush panel(platform::toQColor(colours_[kBackground]));
    qDrawWinPanel(&painter, kPanelRect, edges, true, &panel);
}

void ClockWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(painter);
    painter.drawImage(kDialRect.topLeft(), dial_.image());
    painter.drawImage(kPendulumRect.topLeft(), pendulumPicture().image());
}

} // namespace lomar

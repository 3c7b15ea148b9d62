#include "queloclock/face/ball_window.h"

#include "platform/window_helpers.h"
#include "queloclock/face/ball_picture.h"

#include <QMouseEvent>
#include <QPainter>

namespace quelo {

BallWindow::BallWindow(int ballNumber, int twipsPerPixelX, int twipsPerPixelY)
    : ballNumber_(ballNumber), twips_(twipsPerPixelX, twipsPerPixelY) {
    platform::makeDesktopGadget(*this);
    setObjectName(QStringLiteral("ball%1").arg(ballNumber));
}

void BallWindow::setBackgroundPicture(const platform::Raster& picture) {
    background_ = picture;
    picture_ = picture;
    shownText_.clear();
    resize(picture.size());
    setMinimumSize(picture.size());
    setMaximumSize(picture.size());
    platform::setEllipticShape(*this, picture.size());
    update();
}

void BallWindow::showText(const QString& text, platform::BgrColour colour, const QFont& font) {
    if (text == shownText_) {
        return;
    }
    shownText_ = text;
    picture_ = background_;
    PrintCentred(picture_, text, colour, font);
    update();
}

QSize BallWindow::sizeTwips() const {
    return twips_.toTwips(size());
}

void BallWindow::moveToTwips(QPoint topLeft) {
    topLeftTwips_ = topLeft;
    setPosition(twips_.toPixelsX(topLeft.x()), twips_.toPixelsY(topLeft.y()));
}

void BallWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_.image());
    ++paintCount_;
}

void BallWindow::mousePressEvent(QMouseEvent* event) {
    emit pressed(ballNumber_, event->button(), event->globalPosition().toPoint());
}

void BallWindow::mouseMoveEvent(QMouseEvent* event) {
    emit moved(ballNumber_, event->globalPosition().toPoint());
}

void BallWindow::mouseReleaseEvent(QMouseEvent* event) {
    emit released(ballNumber_, event->button(), event->globalPosition().toPoint());
}

} // namespace quelo

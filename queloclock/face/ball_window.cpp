// SPDX-License-Identifier: MIT
#include "queloclock/face/ball_window.h"

#include "queloclock/ball_numbers.h"
#include "queloclock/face/ball_picture.h"

namespace quelo {

namespace {
// The numerals are dragged and pressed; the hour ball opens the menu on a release; the minute and
// second balls take no mouse input.
platform::BallInput InputOf(int ballNumber) {
    // The comparison has no lower bound, so ball numbers must start at 1: a zero would count as a
    // numeral too.
    if (ballNumber <= kNumeralCount) {
        return platform::BallInput::ButtonsAndDrag;
    }
    return ballNumber == kHourBallNumber ? platform::BallInput::Buttons : platform::BallInput::None;
}
} // namespace

// The number given here stays with the ball for life. It picks which mouse input the surface
// takes, and the three lambdas add it to the surface's signals, so that one slot of the face can
// serve every ball and still tell them apart.
BallWindow::BallWindow(platform::BallWindowSystem& system, int ballNumber, int twipsPerPixelX,
                       int twipsPerPixelY)
    : ballNumber_(ballNumber), twips_(twipsPerPixelX, twipsPerPixelY),
      surface_(system.createBall(InputOf(ballNumber))) {
    setObjectName(QStringLiteral("ball%1").arg(ballNumber));
    connect(surface_.get(), &platform::BallSurface::pressed, this,
            [this](Qt::MouseButton button, QPoint at) { emit pressed(ballNumber_, button, at); });
    connect(surface_.get(), &platform::BallSurface::moved, this,
            [this](QPoint at) { emit moved(ballNumber_, at); });
    connect(surface_.get(), &platform::BallSurface::released, this,
            [this](Qt::MouseButton button, QPoint at) { emit released(ballNumber_, button, at); });
}

void BallWindow::setBackgroundPicture(const platform::Raster& picture) {
    background_ = picture;
    picture_ = picture;
    // The printed pictures are copies of the old background with text on it, so they must go with
    // it. Clearing the shown text as well lets the next showText print its text again, even if it
    // is the same as before.
    shownText_.clear();
    printed_.clear();
    surface_->setPicture(picture_.image());
}

void BallWindow::showText(const QString& text, platform::BgrColour colour, const QFont& font) {
    if (text == shownText_) {
        return;
    }
    shownText_ = text;
    // The store is keyed by text alone, so pictures in another colour or font must be dropped
    // before the lookup, or an old one would be found.
    if (colour != printedColour_ || font != printedFont_) {
        printed_.clear();
        printedColour_ = colour;
        printedFont_ = font;
    }
    const auto known = printed_.constFind(text);
    if (known != printed_.constEnd()) {
        picture_ = *known;
    } else {
        // Printing starts from the background, not from the picture now shown, so that the
        // previous text does not remain underneath.
        picture_ = background_;
        PrintCentred(picture_, text, colour, font);
        printed_.insert(text, picture_);
    }
    surface_->setPicture(picture_.image());
}

QSize BallWindow::sizeTwips() const {
    return twips_.toTwips(surface_->size());
}

void BallWindow::moveToTwips(QPoint topLeft) {
    // The exact twips are kept beside the rounded pixel place, so repeated moves add up no
    // rounding error. The pixel move in moveTo leaves this value as it was, and finishDrag relies
    // on that.
    topLeftTwips_ = topLeft;
    surface_->moveTo({twips_.toPixelsX(topLeft.x()), twips_.toPixelsY(topLeft.y())});
}

QRegion BallWindow::shapeOnScreen() const {
    return QRegion(geometry(), QRegion::Ellipse);
}

} // namespace quelo

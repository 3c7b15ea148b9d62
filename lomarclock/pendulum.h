// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QPointF>

namespace lomar {

// The pendulum's small physics model: the small-angle law in the bob's horizontal offset,
// stepped with the velocity first and the position from the new velocity. Model units are
// metres and seconds of the model; PendScale turns them into pixels of the pendulum picture.
class Pendulum {
  public:
    // The start state: the bob 0.4 to the right of the pivot, at rest.
    explicit Pendulum(double pivotX);

    // One step of TimeStep model seconds.
    void swing();

    QPointF pivot() const { return {PendPivotX, PendPivotY}; }
    QPointF bob() const { return {BobX, BobY}; }
    // Where the 25 x 25 bob sprite's top-left corner goes: the bob centre minus 12.5, rounded.
    QPoint bobSpriteTopLeft() const;
    double offset() const { return PendX; }

    static constexpr int kBobSize = 25;

  private:
    void placeBob();

    double PendX = 0.4;
    double PendV = 0;
    double PendY = 0;
    double PendLen = 0.7;
    double Gravity = 9.8;
    double TimeStep = 0.03;
    double PendScale = 60;
    float PendPivotX = 0;
    double PendPivotY = 0;
    double BobX = 0;
    double BobY = 0;
};

} // namespace lomar

// SPDX-License-Identifier: MIT
#include "lomarclock/pendulum.h"

#include <cmath>

namespace lomar {

// Steps the pendulum and keeps its pixel position in step: PendY follows from the string length,
// and placeBob() must run after each change of PendX.
Pendulum::Pendulum(double pivotX) : PendPivotX(static_cast<float>(pivotX)) {
    PendY = std::sqrt(PendLen * PendLen - PendX * PendX);
    placeBob();
}

void Pendulum::swing() {
    const double PendA = -(Gravity * PendX) / PendLen;
    // First step: acceleration -5.6, velocity -0.168, offset 0.4 - 0.00504 = 0.39496.
    PendV = PendV + TimeStep * PendA;
    PendX = PendX + TimeStep * PendV;
    PendY = std::sqrt(PendLen * PendLen - PendX * PendX);
    placeBob();
}

QPoint Pendulum::bobSpriteTopLeft() const {
    return {static_cast<int>(std::nearbyint(BobX - 12.5)),
            static_cast<int>(std::nearbyint(BobY - 12.5))};
}

void Pendulum::placeBob() {
    BobX = PendScale * PendX + PendPivotX;
    BobY = PendScale * PendY + PendPivotY;
}

} // namespace lomar

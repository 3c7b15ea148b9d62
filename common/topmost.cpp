// SPDX-License-Identifier: MIT
#include "common/topmost.h"

#include "platform/window_helpers.h"

namespace common {

// Both overloads hand the window and the flag straight to the platform layer's band switch.
void ApplyTopMost(QWidget& window, bool topMost) {
    platform::setTopMostBand(window, topMost);
}

void ApplyTopMost(QWindow& window, bool topMost) {
    platform::setTopMostBand(window, topMost);
}

} // namespace common

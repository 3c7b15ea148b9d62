// SPDX-License-Identifier: MIT
#pragma once

class QWidget;
class QWindow;

namespace common {

// Puts the window into the topmost band or takes it out, without moving, sizing or activating it.
void ApplyTopMost(QWidget& window, bool topMost);
void ApplyTopMost(QWindow& window, bool topMost);

} // namespace common

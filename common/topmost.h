#pragma once

class QWidget;

namespace common {

// Puts the window into the topmost band or takes it out, without moving, sizing or activating it.
void ApplyTopMost(QWidget& window, bool topMost);

} // namespace common

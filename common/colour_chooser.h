// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colour.h"

#include <QPalette>
#include <array>
#include <optional>

class QWidget;

namespace common {

// The desktop's colours for the sixteen system colour roles, in this order: scroll bar, desktop,
// active caption, inactive caption, menu, window, window frame, menu text, window text, caption
// text, active border, inactive border, application workspace, highlight, highlighted text and
// button face. Roles a Qt palette has come from it; the others are fixed classic colours.
std::array<platform::BgrColour, 16> SystemColours(const QPalette& palette);

// The toolkit's colour dialog with only its basic and custom colours (the part that defines new
// colours is left out), the sixteen custom colours set to the system colours at every opening.
// Nothing when the user cancels.
std::optional<platform::BgrColour> ChooseColour(QWidget& owner);

} // namespace common

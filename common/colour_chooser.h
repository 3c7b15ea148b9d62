// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colour.h"

#include <QPalette>
#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace common {

// The desktop's colours for the sixteen system colour roles, in this order: scroll bar, desktop,
// active caption, inactive caption, menu, window, window frame, menu text, window text, caption
// text, active border, inactive border, application workspace, highlight, highlighted text and
// button face. Roles a Qt palette has come from it; the others are fixed classic colours.
std::array<platform::BgrColour, 16> SystemColours(const QPalette& palette);

// What the colour dialog answers: the colour the user took, or nothing when they cancelled.
using ColourAnswer = std::function<void(std::optional<platform::BgrColour>)>;

// Opens the toolkit's colour dialog with only its basic and custom colours (the part that defines
// new colours is left out), the sixteen custom colours set to the system colours at every opening,
// window-modal over the owner, and returns at once; `answer` runs when the dialog closes. The
// dialog is the owner's child: should the owner go first, the dialog goes with it and `answer`
// never runs. While one stands open, a second call brings it to the front and drops its answer.
void ChooseColour(QWidget& owner, ColourAnswer answer);

} // namespace common

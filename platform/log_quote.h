// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace platform {

// A path, or other text from outside, as a log line prints it: as it is when every character
// shows as itself, else in double quotes with backslash escapes ("\n", "\"", "\\", "\x1b",
// "\u202e"), so that a name can neither break the line nor make up one that looks like another.
// Text that begins with a double quote is quoted too, so a quoted form is never taken as a name.
QString LogQuoted(const QString& text);

} // namespace platform

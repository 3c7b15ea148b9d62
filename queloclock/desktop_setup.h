// SPDX-License-Identifier: MIT
#pragma once

namespace quelo {

// Font substitutions for the fonts the windows name; needs the QApplication.
void SubstituteFonts();

} // namespace quelo

// SPDX-License-Identifier: MIT
#pragma once

namespace quelo {

// What the program sets before its QApplication exists.
void PrepareEnvironment();
// Font substitutions for the fonts the windows name; needs the QApplication.
void SubstituteFonts();

} // namespace quelo

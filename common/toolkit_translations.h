// SPDX-License-Identifier: MIT
#pragma once

namespace common {

// Loads the toolkit's own Japanese texts (qtbase_ja: the file and colour choosers' buttons and
// labels, the message boxes' buttons) from the toolkit's translation folder, so that its
// dialogs speak the language of the programs. False when they are not installed; the dialogs
// are then in English.
bool LoadToolkitTranslations();

} // namespace common

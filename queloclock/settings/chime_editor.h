// SPDX-License-Identifier: MIT
#pragma once

#include "queloclock/chime_table.h"

#include <QString>

namespace quelo {

// The text without leading and trailing blanks. Only U+0020 is removed: other white space may
// belong to a file name.
QString TrimSpaces(const QString& text);

// The folder of a path: everything before its last "/", "/" for a file in the root, and the empty
// text for a bare file name. A ":" is part of a name here, not a separator.
QString FolderOf(const QString& path);

// The settings dialog's working copy of the chime table and the selected slot (1 to 12). What the
// dialog shows follows from it: "ｸﾘｱ" is enabled when the selected slot is set, "全部ｸﾘｱ" when
// any slot is.
class ChimeEditor {
  public:
    explicit ChimeEditor(const ChimeTable& table);

    const ChimeTable& edited() const { return edited_; }
    // The table as OK keeps it: every path trimmed of blanks, also those read from the file.
    // Only blank bytes go; every other byte of an entry stays as it was read.
    ChimeTable toSave() const;
    int selected() const { return selected_; }
    bool isSet(int slot) const;
    bool anySet() const;
    // The file the slot names, as text.
    QString path(int slot) const;

    // Selects the slot; true when it holds a sound, false when a file is to be chosen for it.
    bool select(int slot);
    // Whether the path, trimmed of blanks, fits the chime file.
    static bool fits(const QString& path);
    // Gives the slot the path, trimmed of blanks. False, changing nothing, when the path does not
    // fit the chime file.
    bool set(int slot, const QString& path);
    bool setSelected(const QString& path) { return set(selected_, path); }
    void clearSelected();
    void clearAll();

  private:
    ChimeTable edited_;
    int selected_ = 1;
};

} // namespace quelo

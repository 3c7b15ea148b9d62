// SPDX-License-Identifier: MIT
#include "queloclock/settings/chime_editor.h"

#include <algorithm>

namespace quelo {

namespace {
// Edits a private copy of the chime table, in which a slot is a flag in ChimeOn and a path in
// ChimePath; set() and the clearing methods change both together. Slot numbers go through at()
// before they index the table. The table handed in stays as it was, and toSave() returns a trimmed
// copy for the caller to keep.
constexpr std::int16_t kSetFlag = -1;

// Pulls a slot outside the range to the nearest end: 0 becomes 1, and 13 becomes 12.
std::size_t at(int slot) {
    return static_cast<std::size_t>(std::clamp(slot, 1, ChimeRecord::kEntries));
}
} // namespace

// Moves both ends inward, so " a b " keeps "a b" with its inner blank; for a text of blanks only,
// first meets end and the result is empty.
QString TrimSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first) == u' ') {
        ++first;
    }
    while (end > first && text.at(end - 1) == u' ') {
        --end;
    }
    return text.mid(first, end - first);
}

namespace {
// Works on the stored bytes, because a detour through QString could change bytes that do not
// decode.
QByteArray TrimBlankBytes(const QByteArray& bytes) {
    qsizetype first = 0;
    qsizetype end = bytes.size();
    while (first < end && bytes.at(first) == ' ') {
        ++first;
    }
    while (end > first && bytes.at(end - 1) == ' ') {
        --end;
    }
    return bytes.mid(first, end - first);
}
} // namespace

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) {
        return {};
    }
    // A file in the root keeps "/" as its folder: the empty text would mean the working folder.
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

ChimeEditor::ChimeEditor(const ChimeTable& table) : edited_(table) {}

ChimeTable ChimeEditor::toSave() const {
    ChimeTable table = edited_;
    for (QByteArray& path : table.ChimePath) {
        path = TrimBlankBytes(path);
    }
    return table;
}

bool ChimeEditor::isSet(int slot) const {
    return edited_.ChimeOn[at(slot)] != 0;
}

bool ChimeEditor::anySet() const {
    for (int i = 1; i <= ChimeRecord::kEntries; ++i) {
        if (isSet(i)) {
            return true;
        }
    }
    return false;
}

QString ChimeEditor::path(int slot) const {
    return ChimeFileName(edited_.ChimePath[at(slot)]);
}

bool ChimeEditor::select(int slot) {
    // Stores the clamped number, so selected_ is a valid slot for clearSelected() and
    // setSelected().
    selected_ = static_cast<int>(at(slot));
    return isSet(selected_);
}

bool ChimeEditor::fits(const QString& path) {
    return FitsChimeRecord(TrimSpaces(path));
}

bool ChimeEditor::set(int slot, const QString& path) {
    const QString trimmed = TrimSpaces(path);
    // Tested before either write, so a refused path leaves the slot's old flag and path in place.
    if (!FitsChimeRecord(trimmed)) {
        return false;
    }
    edited_.ChimeOn[at(slot)] = kSetFlag;
    edited_.ChimePath[at(slot)] = ChimePathBytes(trimmed);
    return true;
}

void ChimeEditor::clearSelected() {
    edited_.ChimeOn[at(selected_)] = 0;
    edited_.ChimePath[at(selected_)].clear();
}

void ChimeEditor::clearAll() {
    for (int i = 1; i <= ChimeRecord::kEntries; ++i) {
        edited_.ChimeOn[at(i)] = 0;
        edited_.ChimePath[at(i)].clear();
    }
}

} // namespace quelo

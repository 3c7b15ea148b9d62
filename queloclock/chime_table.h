// SPDX-License-Identifier: MIT
#pragma once

#include "platform/outcome.h"
#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quelo {

// The chime file "Quelo_T.pth": one 3341-byte record, thirteen 16-bit little-endian flags at
// 2 * i, then thirteen 255-byte blank-padded paths at 26 + 255 * i. Entry 0 is never used but kept
// as it was read.
class ChimeRecord {
  public:
    static constexpr std::size_t kSize = 3341;
    static constexpr std::size_t kPathBytes = 255;
    static constexpr int kEntries = 12;

    // All zero bytes: what stands in memory when no valid file was read.
    ChimeRecord() { bytes_.fill(0); }
    // Nothing unless the bytes are exactly one record.
    static std::optional<ChimeRecord> fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    std::int16_t flag(int entry) const;
    // The path bytes without their trailing blanks.
    QByteArray pathBytes(int entry) const;
    // False, changing nothing, when the path does not fit 255 bytes.
    bool setEntry(int entry, std::int16_t flag, const QByteArray& path);

  private:
    std::array<char, kSize> bytes_;
};

// The chimes of the twelve hours; entry i serves the hours i and i + 12 (element 0 unused).
// Paths are the file names' own bytes, whatever they are, so that an entry nobody changed is
// written back as it was read.
struct ChimeTable {
    std::array<std::int16_t, 13> ChimeOn{};
    std::array<QByteArray, 13> ChimePath{};
};

ChimeTable ChimeTableOf(const ChimeRecord& record);

// Between a path's bytes and the text that names it, with the file-name codec.
QString ChimeFileName(const QByteArray& pathBytes);
QByteArray ChimePathBytes(const QString& fileName);

// The record in memory and its file.
class ChimeStore {
  public:
    // An empty path: no file, as when there is no settings folder.
    explicit ChimeStore(QString filePath);

    // Reads the file: a missing one is created empty (reported when it cannot be), one of any
    // other length than a record is left alone and gives no chimes. Without a file: no chimes,
    // nothing made.
    void load();
    const ChimeTable& table() const { return table_; }
    const ChimeRecord& record() const { return record_; }
    const QString& filePath() const { return filePath_; }

    // Replaces entries 1 to 12 and writes the whole record in place of the file, atomically.
    // Fails when a path does not fit or the file cannot be written; memory and file then stay
    // as they were. Without a file (no settings folder) the table is kept in memory only.
    platform::Outcome save(const ChimeTable& table);

    static QString defaultFilePath(const QString& configHome);

  private:
    QString filePath_;
    ChimeRecord record_;
    ChimeTable table_;
};

// True when the path is short enough to be kept in the chime file.
bool FitsChimeRecord(const QString& path);

} // namespace quelo

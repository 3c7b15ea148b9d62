// SPDX-License-Identifier: MIT
#include "queloclock/chime_table.h"

#include "queloclock/quelo_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

namespace quelo {

namespace {
// Keeps the hour chimes in a record of fixed size, held in memory both as raw bytes and as a
// decoded table. ChimeStore::load fills the two from the file; save builds a new record from the
// caller's table, writes it, and only then replaces both. Since save starts from the record in
// memory, entry 0 passes through unchanged. Paths stay bytes in the record and the table, and
// become text only through the file-name codec.
constexpr std::size_t kPathsStart = 26;

std::size_t flagOffset(int entry) {
    return 2 * static_cast<std::size_t>(entry);
}
std::size_t pathOffset(int entry) {
    // The thirteen flags take 26 bytes, so the path of entry 1 starts at 26 + 255 = 281, and that
    // of entry 12 ends at 3086 + 255 = 3341, the record's size.
    return kPathsStart + ChimeRecord::kPathBytes * static_cast<std::size_t>(entry);
}
} // namespace

std::optional<ChimeRecord> ChimeRecord::fromBytes(const QByteArray& bytes) {
    if (static_cast<std::size_t>(bytes.size()) != kSize) {
        return std::nullopt;
    }
    ChimeRecord record;
    std::copy(bytes.begin(), bytes.end(), record.bytes_.begin());
    return record;
}

QByteArray ChimeRecord::toBytes() const {
    return QByteArray(bytes_.data(), static_cast<qsizetype>(bytes_.size()));
}

std::int16_t ChimeRecord::flag(int entry) const {
    return qFromLittleEndian<std::int16_t>(bytes_.data() + flagOffset(entry));
}

QByteArray ChimeRecord::pathBytes(int entry) const {
    QByteArray path(bytes_.data() + pathOffset(entry), static_cast<qsizetype>(kPathBytes));
    // Only blanks are cut: a blank field gives an empty path, but a field of zero bytes gives 255
    // zero bytes.
    while (path.endsWith(' ')) {
        path.chop(1);
    }
    return path;
}

bool ChimeRecord::setEntry(int entry, std::int16_t flag, const QByteArray& path) {
    if (static_cast<std::size_t>(path.size()) > kPathBytes) {
        return false;
    }
    qToLittleEndian(flag, bytes_.data() + flagOffset(entry));
    char* field = bytes_.data() + pathOffset(entry);
    // The whole field is blanked first, or the tail of a longer old path would remain behind the
    // new one.
    std::fill(field, field + kPathBytes, ' ');
    std::copy(path.begin(), path.end(), field);
    return true;
}

ChimeTable ChimeTableOf(const ChimeRecord& record) {
    ChimeTable table;
    for (int i = 1; i <= ChimeRecord::kEntries; ++i) {
        const auto at = static_cast<std::size_t>(i);
        table.ChimeOn[at] = record.flag(i);
        table.ChimePath[at] = record.pathBytes(i);
    }
    return table;
}

QString ChimeFileName(const QByteArray& pathBytes) {
    return QFile::decodeName(pathBytes);
}

QByteArray ChimePathBytes(const QString& fileName) {
    return QFile::encodeName(fileName);
}

bool FitsChimeRecord(const QString& path) {
    return static_cast<std::size_t>(ChimePathBytes(path).size()) <= ChimeRecord::kPathBytes;
}

ChimeStore::ChimeStore(QString filePath) : filePath_(std::move(filePath)) {}

QString ChimeStore::defaultFilePath(const QString& configHome) {
    return configHome + QStringLiteral("/Quelo_Clock/Quelo_T.pth");
}

void ChimeStore::load() {
    // Cleared first, so that each early return below leaves no chimes. The table is not decoded
    // from the zero record, whose paths would come out as zero bytes instead of empty.
    record_ = ChimeRecord();
    table_ = ChimeTable();
    if (filePath_.isEmpty()) {
        return;
    }
    QFile file(filePath_);
    if (!file.exists()) {
        QDir().mkpath(QFileInfo(filePath_).absolutePath());
        // An empty file, as a first start leaves it.
        if (!file.open(QIODevice::WriteOnly)) {
            ReportFailure("chime table not created", filePath_, file.errorString());
        }
        return;
    }
    if (file.size() != static_cast<qint64>(ChimeRecord::kSize) || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    if (const auto read = ChimeRecord::fromBytes(file.readAll())) {
        record_ = *read;
        table_ = ChimeTableOf(record_);
    }
}

platform::Outcome ChimeStore::save(const ChimeTable& table) {
    // The entries go into a copy: if the path of entry 7 does not fit, the six already set are
    // dropped with it and record_ is untouched.
    ChimeRecord updated = record_;
    for (int i = 1; i <= ChimeRecord::kEntries; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (!updated.setEntry(i, table.ChimeOn[at], table.ChimePath[at])) {
            return platform::Outcome::failure(
                QFile::decodeName(table.ChimePath[at]),
                QStringLiteral("longer than %1 bytes").arg(ChimeRecord::kPathBytes));
        }
    }
    if (!filePath_.isEmpty()) {
        QDir().mkpath(QFileInfo(filePath_).absolutePath());
        // QSaveFile writes to a temporary file that takes the target's place at commit(), so a
        // failure in any of the three steps leaves the old file standing.
        QSaveFile out(filePath_);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(updated.toBytes()) != static_cast<qint64>(ChimeRecord::kSize) ||
            !out.commit()) {
            return platform::Outcome::failure(filePath_, out.errorString());
        }
    }
    record_ = updated;
    // Decoded again instead of copied from the argument, so that the table equals what a later
    // load would give, with trailing blanks cut from the paths.
    table_ = ChimeTableOf(record_);
    return platform::Outcome::success();
}

} // namespace quelo

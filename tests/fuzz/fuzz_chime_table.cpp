// SPDX-License-Identifier: MIT
// The chime file reader on any bytes: never crashes, never changes the file it reads, and a
// record read and saved unchanged comes back byte for byte.

#include "queloclock/chime_table.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quelo_T.pth"));
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(input) != input.size()) {
            return 0;
        }
    }
    quelo::ChimeStore store(path);
    store.load();
    if (Contents(path) != input) {
        std::abort(); // reading changed the file
    }
    const bool isRecord = size == quelo::ChimeRecord::kSize;
    for (int i = 1; i <= quelo::ChimeRecord::kEntries; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (!isRecord &&
            (store.table().ChimeOn[at] != 0 || !store.table().ChimePath[at].isEmpty())) {
            std::abort(); // only a whole record sets chimes
        }
        if (store.table().ChimePath[at].size() >
            static_cast<qsizetype>(quelo::ChimeRecord::kPathBytes)) {
            std::abort();
        }
    }
    if (isRecord) {
        if (!store.save(store.table()) || Contents(path) != input) {
            std::abort(); // an unchanged table is written back byte for byte
        }
    }
    return 0;
}

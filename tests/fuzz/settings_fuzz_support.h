// SPDX-License-Identifier: MIT
#pragma once

#include "common/settings_schema.h"
#include "platform/settings_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

namespace fuzz {

// The fuzzer's bytes as the settings file of an application in a temporary config home.
class SettingsFile {
  public:
    SettingsFile(const QString& app, const std::uint8_t* data, std::size_t size)
        : path_(dir_.path() + u'/' + app + u'/' + app + QStringLiteral(".ini")),
          contents_(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) {
        QDir().mkpath(dir_.path() + u'/' + app);
        QFile file(path_);
        written_ = file.open(QIODevice::WriteOnly) && file.write(contents_) == contents_.size();
    }

    bool written() const { return written_; }
    QString configHome() const { return dir_.path(); }
    // True while the file holds what was written.
    bool unchanged() const {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) && file.readAll() == contents_;
    }

  private:
    QTemporaryDir dir_;
    QString path_;
    QByteArray contents_;
    bool written_ = false;
};

// A text of its own for each key of the schema, written into the file and read back by a store
// of its own: a write that is dropped, or kept only in memory, reads as the file's text or the
// default instead. False when a save fails or a key reads otherwise.
template <typename Settings>
bool SentinelsReadBack(const SettingsFile& file, const common::SettingsSchema<Settings>& schema) {
    const auto sentinel = [](const QString& key) {
        return QStringLiteral("\u2603 written into %1 ").arg(key);
    };
    {
        platform::IniSettingsStore store(file.configHome());
        for (const auto& key : schema.keys) {
            store.writeText(schema.app, schema.section, key.name, sentinel(key.name));
        }
        if (!store.flush()) {
            return false;
        }
    }
    platform::IniSettingsStore store(file.configHome());
    for (const auto& key : schema.keys) {
        if (store.readText(schema.app, schema.section, key.name, QString()) != sentinel(key.name)) {
            return false;
        }
    }
    return true;
}

} // namespace fuzz

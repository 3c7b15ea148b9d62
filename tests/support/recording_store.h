// SPDX-License-Identifier: MIT
#pragma once

#include "platform/settings_store.h"

#include <QString>
#include <utility>
#include <vector>

namespace tests {

// The real INI store, with every write also noted in order: key and text.
class RecordingStore final : public platform::SettingsStore {
  public:
    // The folder goes straight to the INI store, so a test works on real files there and can look
    // at them through iniPath.
    explicit RecordingStore(const QString& configHome) : ini_(configHome) {}

    QString readText(const QString& app, const QString& section, const QString& key,
                     const QString& defaultText) override {
        return ini_.readText(app, section, key, defaultText);
    }
    void writeText(const QString& app, const QString& section, const QString& key,
                   const QString& text) override {
        // Only key and text are noted, so equal keys of different applications or sections look
        // alike here. The write is then passed on, and later reads find it.
        writes.emplace_back(key, text);
        ini_.writeText(app, section, key, text);
    }
    platform::Outcome flush() override { return ini_.flush(); }
    QString iniPath(const QString& app) const { return ini_.iniPath(app); }

    // The keys written, in order.
    std::vector<QString> writtenKeys() const {
        // Repeats are kept: writing A, B, A gives A, B, A, so a test can also see needless writes.
        std::vector<QString> keys;
        for (const auto& [key, text] : writes) {
            keys.push_back(key);
        }
        return keys;
    }

    std::vector<std::pair<QString, QString>> writes;

  private:
    platform::IniSettingsStore ini_;
};

} // namespace tests

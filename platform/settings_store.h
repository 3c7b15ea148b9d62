// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ini_text.h"
#include "platform/outcome.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A per-user key-value store: texts by application, section and key.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual QString readText(const QString& app, const QString& section, const QString& key,
                             const QString& defaultText) = 0;
    virtual void writeText(const QString& app, const QString& section, const QString& key,
                           const QString& text) = 0;
    // Puts everything written so far on disk; fails naming the first file it could not write.
    virtual Outcome flush() = 0;
};

// Where the per-user settings folder comes from: the environment and the password database.
struct ConfigHomeSources {
    QByteArray xdgConfigHome; // $XDG_CONFIG_HOME
    QByteArray home;          // $HOME
    QByteArray passwdHome;    // the user's home in the password database
};

// The XDG config home: $XDG_CONFIG_HOME when it is an absolute path, else the .config folder of
// the home, which is $HOME or, when that is unset or empty, the password database's. Nothing when
// there is no home that is an existing folder other than the root.
[[nodiscard]] std::optional<QString> ConfigHomeFrom(const ConfigHomeSources& sources);
// The same for this process and user.
[[nodiscard]] std::optional<QString> UserConfigHome();

// One INI file per application, <configHome>/<app>/<app>.ini, the section as an INI group. A save
// reads the file afresh, changes only the keys written, keeps every other byte (comments, other
// groups and keys, lines it cannot read) and replaces the file at once, so that it is never left
// half written. A key the file cannot take is named in the save's failure and kept for the next
// save. Only a regular file is read or replaced, and it is opened without waiting, so that a FIFO
// or a device in its place holds nothing up. A save waits at most about a second on the file's
// lock: a lock that is empty, cut short, held by a process that is gone or older than that is
// cleared, and anything but a plain file in the lock's place is left alone and not waited on.
class IniSettingsStore final : public SettingsStore {
  public:
    explicit IniSettingsStore(QString configHome);
    ~IniSettingsStore() override;
    IniSettingsStore(const IniSettingsStore&) = delete;
    IniSettingsStore& operator=(const IniSettingsStore&) = delete;

    QString readText(const QString& app, const QString& section, const QString& key,
                     const QString& defaultText) override;
    void writeText(const QString& app, const QString& section, const QString& key,
                   const QString& text) override;
    Outcome flush() override;

    QString iniPath(const QString& app) const;

  private:
    struct Write {
        QString section;
        QString key;
        QString text;
    };
    struct File {
        IniText text;
        // Written since the last save that took them, in order; these read before the file.
        std::vector<Write> unsaved;
    };

    File& fileOf(const QString& app);
    Outcome save(const QString& app, File& file);

    QString configHome_;
    std::map<QString, File> files_;
};

// Texts kept in memory only: the store of a run without a settings folder, which starts from the
// defaults and writes nothing.
class MemorySettingsStore final : public SettingsStore {
  public:
    QString readText(const QString& app, const QString& section, const QString& key,
                     const QString& defaultText) override;
    void writeText(const QString& app, const QString& section, const QString& key,
                   const QString& text) override;
    Outcome flush() override { return Outcome::success(); }

  private:
    std::map<QString, QString> texts_; // by "app/section/key"
};

} // namespace platform

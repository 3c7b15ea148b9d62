#pragma once

#include "platform/outcome.h"

#include <QString>
#include <map>
#include <memory>

class QSettings;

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

// One INI file per application, <configHome>/<app>/<app>.ini, the section as an INI group.
class IniSettingsStore final : public SettingsStore {
  public:
    // configHome defaults to the XDG config home ($XDG_CONFIG_HOME or ~/.config).
    explicit IniSettingsStore(QString configHome = defaultConfigHome());
    ~IniSettingsStore() override;
    IniSettingsStore(const IniSettingsStore&) = delete;
    IniSettingsStore& operator=(const IniSettingsStore&) = delete;

    QString readText(const QString& app, const QString& section, const QString& key,
                     const QString& defaultText) override;
    void writeText(const QString& app, const QString& section, const QString& key,
                   const QString& text) override;
    Outcome flush() override;

    QString iniPath(const QString& app) const;
    static QString defaultConfigHome();

  private:
    QSettings& fileOf(const QString& app);

    QString configHome_;
    std::map<QString, std::unique_ptr<QSettings>> files_;
};

} // namespace platform

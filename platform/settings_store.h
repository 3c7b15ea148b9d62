#pragma once

#include <QString>
#include <map>
#include <memory>
#include <set>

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
    // Puts everything written so far on disk; false when it could not be written.
    [[nodiscard]] virtual bool flush() = 0;
};

// One INI file per application, <configHome>/<app>/<app>.ini, the section as an INI group. A save
// waits at most about a second on the file's lock: a lock that is empty, cut short, held by a
// process that is gone or older than that is cleared.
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
    [[nodiscard]] bool flush() override;

    QString iniPath(const QString& app) const;
    static QString defaultConfigHome();

  private:
    QSettings& fileOf(const QString& app);

    QString configHome_;
    std::map<QString, std::unique_ptr<QSettings>> files_;
    // Applications written to since the last flush.
    std::set<QString> unsaved_;
};

} // namespace platform

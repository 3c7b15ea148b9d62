#include "platform/settings_store.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

IniSettingsStore::IniSettingsStore(QString configHome) : configHome_(std::move(configHome)) {}

IniSettingsStore::~IniSettingsStore() {
    flush();
}

QString IniSettingsStore::defaultConfigHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString IniSettingsStore::iniPath(const QString& app) const {
    return configHome_ + u'/' + app + u'/' + app + QStringLiteral(".ini");
}

QSettings& IniSettingsStore::fileOf(const QString& app) {
    auto& slot = files_[app];
    if (!slot) {
        slot = std::make_unique<QSettings>(iniPath(app), QSettings::IniFormat);
    }
    return *slot;
}

QString IniSettingsStore::readText(const QString& app, const QString& section, const QString& key,
                                   const QString& defaultText) {
    const QVariant value = fileOf(app).value(section + u'/' + key);
    if (!value.isValid()) {
        return defaultText;
    }
    // An unquoted comma in an INI value makes QSettings return a list; give back the text.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(u',');
    }
    return value.toString();
}

void IniSettingsStore::writeText(const QString& app, const QString& section, const QString& key,
                                 const QString& text) {
    QDir().mkpath(configHome_ + u'/' + app);
    fileOf(app).setValue(section + u'/' + key, text);
}

void IniSettingsStore::flush() {
    for (auto& [app, file] : files_) {
        file->sync();
    }
}

} // namespace platform

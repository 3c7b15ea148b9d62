#include "platform/settings_store.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

IniSettingsStore::IniSettingsStore(QString configHome) : configHome_(std::move(configHome)) {}

IniSettingsStore::~IniSettingsStore() {
    // The programs flush, and report, after each batch of writes; this only catches stragglers.
    static_cast<void>(flush());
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

Outcome IniSettingsStore::flush() {
    Outcome outcome = Outcome::success();
    for (auto& [app, file] : files_) {
        file->sync();
        if (outcome && file->status() != QSettings::NoError) {
            outcome =
                Outcome::failure(file->fileName(), file->status() == QSettings::AccessError
                                                       ? QStringLiteral("cannot be written")
                                                       : QStringLiteral("is not a settings file"));
        }
    }
    return outcome;
}

} // namespace platform

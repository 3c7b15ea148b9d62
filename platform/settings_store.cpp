#include "platform/settings_store.h"

#include <QDir>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {

// A lock older than this is taken to be left over by a killed save; a save takes milliseconds.
constexpr int kStaleLockMs = 1000;
constexpr int kLockWaitMs = 1200;

// QSettings waits half a minute on a lock file it cannot read, as a kill during a save can leave
// one. The lock is taken and dropped here first, with a short staleness, so that QSettings finds
// it free.
void ClearStaleLock(const QString& iniPath) {
    QLockFile lock(iniPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    if (lock.tryLock(kLockWaitMs)) {
        lock.unlock();
    }
}

} // namespace

IniSettingsStore::IniSettingsStore(QString configHome) : configHome_(std::move(configHome)) {}

IniSettingsStore::~IniSettingsStore() {
    // Whoever wrote has flushed and heard the result; this keeps what came after.
    [[maybe_unused]] const bool saved = flush();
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
    unsaved_.insert(app);
}

bool IniSettingsStore::flush() {
    bool saved = true;
    for (const QString& app : unsaved_) {
        QSettings& file = fileOf(app);
        ClearStaleLock(file.fileName());
        file.sync();
        saved = saved && file.status() == QSettings::NoError;
    }
    unsaved_.clear();
    return saved;
}

} // namespace platform

// SPDX-License-Identifier: MIT
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStringList>
#include <pwd.h>
#include <unistd.h>
#include <vector>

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

QByteArray PasswdHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir) {
        return {};
    }
    return QByteArray(found->pw_dir);
}

} // namespace

std::optional<QString> ConfigHomeFrom(const ConfigHomeSources& sources) {
    const QString xdg = QFile::decodeName(sources.xdgConfigHome);
    if (QDir::isAbsolutePath(xdg)) {
        return QDir::cleanPath(xdg);
    }
    const QString home = QDir::cleanPath(
        QFile::decodeName(sources.home.isEmpty() ? sources.passwdHome : sources.home));
    if (!QDir::isAbsolutePath(home) || QDir(home).isRoot() || !QFileInfo(home).isDir()) {
        return std::nullopt;
    }
    return home + QStringLiteral("/.config");
}

std::optional<QString> UserConfigHome() {
    ConfigHomeSources sources{qgetenv("XDG_CONFIG_HOME"), qgetenv("HOME"), {}};
    if (sources.home.isEmpty()) {
        sources.passwdHome = PasswdHome();
    }
    return ConfigHomeFrom(sources);
}

IniSettingsStore::IniSettingsStore(QString configHome) : configHome_(std::move(configHome)) {}

IniSettingsStore::~IniSettingsStore() {
    // The programs flush, and report, after each batch of writes; this only catches stragglers.
    static_cast<void>(flush());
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

Outcome IniSettingsStore::flush() {
    Outcome outcome = Outcome::success();
    for (const QString& app : unsaved_) {
        QSettings& file = fileOf(app);
        ClearStaleLock(file.fileName());
        file.sync();
        if (outcome && file.status() != QSettings::NoError) {
            outcome =
                Outcome::failure(file.fileName(), file.status() == QSettings::AccessError
                                                      ? QStringLiteral("cannot be written")
                                                      : QStringLiteral("is not a settings file"));
        }
    }
    unsaved_.clear();
    return outcome;
}

QString MemorySettingsStore::readText(const QString& app, const QString& section,
                                      const QString& key, const QString& defaultText) {
    const auto found = texts_.find(app + u'/' + section + u'/' + key);
    return found == texts_.end() ? defaultText : found->second;
}

void MemorySettingsStore::writeText(const QString& app, const QString& section, const QString& key,
                                    const QString& text) {
    texts_[app + u'/' + section + u'/' + key] = text;
}

} // namespace platform

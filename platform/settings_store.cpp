// SPDX-License-Identifier: MIT
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// A lock older than this is taken to be left over by a killed save; a save takes milliseconds.
constexpr int kStaleLockMs = 1000;
// Longer than the stale age by 200 ms, so a leftover lock that was still fresh when the wait began
// can pass that age while tryLock keeps retrying.
constexpr int kLockWaitMs = 1200;

QByteArray PasswdHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir) {
        return {};
    }
    // pw_dir points into the local buffer, so the text has to be copied before the buffer goes.
    return QByteArray(found->pw_dir);
}

} // namespace

std::optional<QString> ConfigHomeFrom(const ConfigHomeSources& sources) {
    const QString xdg = QFile::decodeName(sources.xdgConfigHome);
    // An empty or relative value is passed over without an error. An absolute one need not exist
    // yet, since save() creates the folders.
    if (QDir::isAbsolutePath(xdg)) {
        return QDir::cleanPath(xdg);
    }
    const QString home = QDir::cleanPath(
        QFile::decodeName(sources.home.isEmpty() ? sources.passwdHome : sources.home));
    // Checked after cleaning, so that a home of "/home/.." has become "/" and is refused as the
    // root. A $HOME that is set but fails here gives nothing; the password database is not tried
    // in its place.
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

// Reads an application's file on first use and answers from memory after that. A file that is
// missing or cannot be opened counts as empty, so its keys read as their defaults. The reference
// stays good while other applications are added, because map entries do not move.
IniSettingsStore::File& IniSettingsStore::fileOf(const QString& app) {
    const auto found = files_.find(app);
    if (found != files_.end()) {
        return found->second;
    }
    QFile in(iniPath(app));
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly)) {
        bytes = in.readAll();
    }
    return files_.emplace(app, File{IniText(std::move(bytes)), {}}).first->second;
}

QString IniSettingsStore::readText(const QString& app, const QString& section, const QString& key,
                                   const QString& defaultText) {
    return fileOf(app).text.value(section, key).value_or(defaultText);
}

void IniSettingsStore::writeText(const QString& app, const QString& section, const QString& key,
                                 const QString& text) {
    File& file = fileOf(app);
    // Changed in memory at once, so readText() returns the new text before any flush.
    file.text.setValue(section, key, text);
    // Only the last write of a key is kept, at the end of the list: writing a=1, b=2, a=3 leaves
    // b=2, a=3.
    std::erase_if(file.unsaved,
                  [&](const Write& w) { return w.section == section && w.key == key; });
    file.unsaved.push_back({section, key, text});
}

// Replays the unsaved writes over what the disk holds now. On failure both the cached text and the
// unsaved list stay as they were, so the next flush tries again.
Outcome IniSettingsStore::save(const QString& app, File& file) {
    const QString path = iniPath(app);
    // Comes before the lock, whose file lies in the same folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    // The file is replaced whole, so a save that finds the lock held by someone else still
    // leaves a complete file behind.
    static_cast<void>(lock.tryLock(kLockWaitMs));
    // What is on disk now, with what a person changed there since it was read.
    QFile current(path);
    QByteArray bytes;
    if (current.exists()) {
        // Only a missing file may start out empty. Going on without the content of an existing one
        // would replace it with nothing but the unsaved keys.
        if (!current.open(QIODevice::ReadOnly)) {
            return Outcome::failure(path,
                                    QStringLiteral("cannot be read, so it was left as it is"));
        }
        bytes = current.readAll();
        current.close();
    }
    IniText text(std::move(bytes));
    for (const Write& w : file.unsaved) {
        text.setValue(w.section, w.key, w.text);
    }
    // Writes to a temporary file that commit() renames over the old one; leaving before that drops
    // it and keeps the old file. A short write counts as a failure.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.bytes()) != text.bytes().size() ||
        !out.commit()) {
        return Outcome::failure(path, QStringLiteral("cannot be written"));
    }
    // From here on reads also see what others changed on disk.
    file.text = std::move(text);
    file.unsaved.clear();
    return Outcome::success();
}

Outcome IniSettingsStore::flush() {
    Outcome outcome = Outcome::success();
    for (auto& [app, file] : files_) {
        if (file.unsaved.empty()) {
            continue;
        }
        Outcome saved = save(app, file);
        // A failure does not keep the other files from being saved; the first one is what gets
        // returned.
        if (outcome && !saved) {
            outcome = std::move(saved);
        }
    }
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

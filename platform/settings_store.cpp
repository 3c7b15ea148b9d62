// SPDX-License-Identifier: MIT
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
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

// What stands at a settings file's path.
struct StoredFile {
    enum class State { Missing, Read, Refused };
    State state = State::Missing;
    QByteArray bytes;
    QString reason; // why it was refused
};

// Reads the file without waiting on it: a FIFO, a device or a folder at the path is refused, not
// opened for reading.
StoredFile ReadStoredFile(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            return {};
        }
        return {StoredFile::State::Refused, {}, QString::fromLocal8Bit(std::strerror(error))};
    }
    QFile file;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return {StoredFile::State::Refused, {}, QStringLiteral("not a regular file")};
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {StoredFile::State::Refused, {}, file.errorString()};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return {StoredFile::State::Refused, {}, file.errorString()};
    }
    return {StoredFile::State::Read, std::move(bytes), {}};
}

// QLockFile reads a lock it finds in its place, and would wait for ever on a FIFO there.
bool LockPathUsable(const QString& lockPath) {
    struct stat status {};
    if (::lstat(QFile::encodeName(lockPath).constData(), &status) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(status.st_mode);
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

IniSettingsStore::File& IniSettingsStore::fileOf(const QString& app) {
    const auto found = files_.find(app);
    if (found != files_.end()) {
        return found->second;
    }
    // A file that cannot be read gives the defaults; a save then leaves it as it is.
    StoredFile stored = ReadStoredFile(iniPath(app));
    return files_.emplace(app, File{IniText(std::move(stored.bytes)), {}}).first->second;
}

QString IniSettingsStore::readText(const QString& app, const QString& section, const QString& key,
                                   const QString& defaultText) {
    const File& file = fileOf(app);
    const auto written =
        std::find_if(file.unsaved.begin(), file.unsaved.end(),
                     [&](const Write& w) { return w.section == section && w.key == key; });
    if (written != file.unsaved.end()) {
        return written->text;
    }
    return file.text.value(section, key).value_or(defaultText);
}

void IniSettingsStore::writeText(const QString& app, const QString& section, const QString& key,
                                 const QString& text) {
    File& file = fileOf(app);
    std::erase_if(file.unsaved,
                  [&](const Write& w) { return w.section == section && w.key == key; });
    file.unsaved.push_back({section, key, text});
}

Outcome IniSettingsStore::save(const QString& app, File& file) {
    const QString path = iniPath(app);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString lockPath = path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    lock.setStaleLockTime(kStaleLockMs);
    // The file is replaced whole, so a save that finds the lock held by someone else, or
    // something other than a lock in its place, still leaves a complete file behind.
    if (LockPathUsable(lockPath)) {
        static_cast<void>(lock.tryLock(kLockWaitMs));
    }
    // What is on disk now, with what a person changed there since it was read.
    const StoredFile current = ReadStoredFile(path);
    if (current.state == StoredFile::State::Refused) {
        return Outcome::failure(path, current.reason + QStringLiteral(", so it was left as it is"));
    }
    IniText text(current.bytes);
    if (!text.readable()) {
        return Outcome::failure(path, QStringLiteral("cannot be checked: no temporary file can be "
                                                     "made in ") +
                                          QDir::tempPath());
    }
    std::vector<Write> refused;
    for (const Write& w : file.unsaved) {
        if (!text.setValue(w.section, w.key, w.text)) {
            refused.push_back(w);
        }
    }
    if (text.bytes() != current.bytes) {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(text.bytes()) != text.bytes().size() ||
            !out.commit()) {
            return Outcome::failure(path, QStringLiteral("cannot be written"));
        }
    }
    file.text = std::move(text);
    file.unsaved = std::move(refused);
    if (!file.unsaved.empty()) {
        QStringList keys;
        for (const Write& w : file.unsaved) {
            keys.append(u'[' + w.section + QStringLiteral("] ") + w.key);
        }
        return Outcome::failure(path, keys.join(QStringLiteral(", ")) +
                                          QStringLiteral(" cannot be written into it; kept for "
                                                         "the next save"));
    }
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

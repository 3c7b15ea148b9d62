// SPDX-License-Identifier: MIT
#include "common/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

// A start that finds a dead lock, removes it and then loses the race for a new one to another
// start tries again; each round either takes the lock or meets a live owner.
constexpr int kAttempts = 3;

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

// The pid on the first line of a lock file; 0 when there is none.
pid_t PidIn(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) {
        return 0;
    }
    const QByteArray firstLine = QByteArray(text, static_cast<qsizetype>(got)).split('\n').first();
    bool ok = false;
    const qint64 pid = firstLine.toLongLong(&ok);
    return ok && pid > 0 && pid < (qint64{1} << 31) ? static_cast<pid_t>(pid) : 0;
}

// A process of this user that runs the same executable file as this one.
bool RunsThisProgram(pid_t pid) {
    const QByteArray proc = "/proc/" + QByteArray::number(pid);
    struct stat process {};
    struct stat theirs {};
    struct stat ours {};
    return ::stat(proc.constData(), &process) == 0 && process.st_uid == ::getuid() &&
           ::stat((proc + "/exe").constData(), &theirs) == 0 &&
           ::stat("/proc/self/exe", &ours) == 0 && theirs.st_dev == ours.st_dev &&
           theirs.st_ino == ours.st_ino;
}

// The owner of what stands at path; none when nothing does.
std::optional<uid_t> OwnerOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return std::nullopt;
    }
    return st.st_uid;
}

bool BelongsToAnotherUser(const QString& path) {
    const std::optional<uid_t> owner = OwnerOf(path);
    return owner && *owner != ::geteuid();
}

// When a process started, in clock ticks since boot: the 22nd field of /proc/<pid>/stat, counted
// after the command name, which may hold blanks and parentheses of its own.
std::optional<unsigned long long> StartTimeOf(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0) {
        return std::nullopt;
    }
    // After the name: state (field 3) .. starttime (field 22).
    const QList<QByteArray> fields = text.mid(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype kStartTimeAfterName = 22 - 3;
    if (fields.size() <= kStartTimeAfterName) {
        return std::nullopt;
    }
    bool ok = false;
    const unsigned long long ticks = fields.at(kStartTimeAfterName).toULongLong(&ok);
    return ok ? std::optional(ticks) : std::nullopt;
}

// Removes what stands at path in place of a lock; a folder only when it is empty, so that
// nothing a person keeps there is lost.
bool RemoveDeadLock(const QString& path, QString& reason) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        return errno == ENOENT; // gone already
    }
    const int result = S_ISDIR(st.st_mode) ? ::rmdir(name.constData()) : ::unlink(name.constData());
    if (result != 0 && errno != ENOENT) {
        reason = S_ISDIR(st.st_mode)
                     ? QStringLiteral("a folder that is not empty stands in its place")
                     : QStringLiteral("a lock of no running instance cannot be removed: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

bool StandsButIsNoFile(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

QString ReasonOf(const QLockFile& lock) {
    switch (lock.error()) {
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create it in its folder");
    default:
        return QStringLiteral("it cannot be created");
    }
}

} // namespace

QString UserRuntimePath(const QString& stem, const QString& suffix) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty()) {
        return folder + u'/' + stem + suffix;
    }
    return QDir::tempPath() + u'/' + stem + u'-' + QString::number(::geteuid()) + suffix;
}

QString InstanceLockPath(const QString& programName) {
    return UserRuntimePath(programName, QStringLiteral(".lock"));
}

bool EarlierInstanceRuns() {
    const pid_t self = ::getpid();
    const std::optional<unsigned long long> ourStart = StartTimeOf(self);
    if (!ourStart) {
        return false;
    }
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const auto pid = static_cast<pid_t>(entry.toInt(&isPid));
        if (!isPid || pid == self || !RunsThisProgram(pid)) {
            continue;
        }
        const std::optional<unsigned long long> theirStart = StartTimeOf(pid);
        if (theirStart && (*theirStart < *ourStart || (*theirStart == *ourStart && pid < self))) {
            return true;
        }
    }
    return false;
}

bool LockOwnerShownAlive(const QString& path) {
    // Non-blocking, so that a FIFO in the lock's place cannot hold up the start.
    const FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    // Another user's file says nothing about this user's instances.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid()) {
        return false;
    }
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK;
    }
    // On a file system without native locks only the pid is left to go by.
    const pid_t pid = PidIn(fd.get());
    // A lock naming this very process is left from before (a pid used again after a restart).
    return pid != 0 && pid != ::getpid() && RunsThisProgram(pid);
}

InstanceLockOutcome TakeInstanceLock(const QString& path) {
    using State = InstanceLockOutcome::State;
    auto lock = std::make_unique<QLockFile>(path);
    // Staleness is decided here, by whether the owner is alive, never by the lock's age.
    lock->setStaleLockTime(0);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // QLockFile would open a FIFO to read it, and wait for ever; nothing but a plain file is
        // a lock.
        QString reason;
        if (BelongsToAnotherUser(path)) {
            return {State::NotTaken, nullptr, QStringLiteral("it belongs to another user")};
        }
        if (StandsButIsNoFile(path) && !RemoveDeadLock(path, reason)) {
            return {State::NotTaken, nullptr, reason};
        }
        if (lock->tryLock(0)) {
            return {State::Taken, std::move(lock), {}};
        }
        if (lock->error() != QLockFile::LockFailedError) {
            return {State::NotTaken, nullptr, ReasonOf(*lock)};
        }
        if (LockOwnerShownAlive(path)) {
            return {State::AnotherRuns, nullptr, {}};
        }
        if (!RemoveDeadLock(path, reason)) {
            return {State::NotTaken, nullptr, reason};
        }
    }
    return {State::NotTaken, nullptr, QStringLiteral("other starts keep taking it")};
}

} // namespace common

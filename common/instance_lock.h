// SPDX-License-Identifier: MIT
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace common {

// A path for this user's own <stem><suffix> at run time: in the runtime folder, which is this
// user's alone; without one, <stem>-<uid><suffix> in the temporary folder, which every user
// shares (what stands there is used only when it is this user's).
QString UserRuntimePath(const QString& stem, const QString& suffix);

// The one-instance lock of a program: UserRuntimePath(name, ".lock").
QString InstanceLockPath(const QString& programName);

struct InstanceLockOutcome {
    enum class State {
        Taken,       // this start holds the lock for as long as `lock` lives
        AnotherRuns, // a running instance holds it
        NotTaken,    // it could not be taken; `reason` says why
    };
    State state = State::NotTaken;
    std::unique_ptr<QLockFile> lock;
    QString reason;
};

// Takes the lock at path. Whatever stands there is taken over unless its owner can be shown to
// be alive: an empty, cut or garbage lock, a folder or other file in its place, or the pid of a
// process that is gone or is not this program never keeps the program from starting. What
// belongs to another user is never taken for a lock of this user's: the lock is not taken.
InstanceLockOutcome TakeInstanceLock(const QString& path);

// True when a running process holds the lock at path, a file of this user: it keeps the lock
// file's native lock (as a QLockFile does while it is held), or the file names a running process
// of this user that runs this very executable.
bool LockOwnerShownAlive(const QString& path);

// True when a process of this user that runs this very executable started before this one: the
// way to find a running instance when its lock cannot be had. Of two started in the same clock
// tick, the lower pid counts as the earlier.
bool EarlierInstanceRuns();

} // namespace common

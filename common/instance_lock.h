// SPDX-License-Identifier: MIT
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace common {

// The one-instance lock of a program: <runtime folder>/<name>.lock, or in the temporary folder
// when there is no runtime folder.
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
// process that is gone or is not this program never keeps the program from starting.
InstanceLockOutcome TakeInstanceLock(const QString& path);

// True when a running process holds the lock at path: it keeps the lock file's native lock (as
// a QLockFile does while it is held), or the file names a running process of this user that
// runs this very executable.
bool LockOwnerShownAlive(const QString& path);

} // namespace common

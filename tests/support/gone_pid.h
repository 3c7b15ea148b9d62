// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>
#include <sys/wait.h>
#include <unistd.h>

namespace tests {

// The pid of a process that has ended and been reaped: a lock or a file may name it, and no
// process runs under it.
inline qint64 GonePid() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace tests

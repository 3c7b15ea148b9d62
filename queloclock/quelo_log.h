// SPDX-License-Identifier: MIT
#pragma once

#include "common/program_log.h"

namespace quelo {

// The ball clock's log: the logging category "queloclock".
inline const common::ProgramLog& Log() {
    static const common::ProgramLog log("queloclock");
    return log;
}

inline void ReportFailure(const char* what, const QString& path, const QString& reason) {
    Log().failure(what, path, reason);
}
inline void ReportFailure(const char* what, const platform::Outcome& outcome) {
    Log().failure(what, outcome);
}

} // namespace quelo

// For qCWarning(lcQuelo); at info level, off unless QT_LOGGING_RULES turns it on, each full hour
// says the chime it starts or that it has none.
inline const QLoggingCategory& lcQuelo() {
    return quelo::Log().category();
}

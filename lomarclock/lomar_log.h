// SPDX-License-Identifier: MIT
#pragma once

#include "common/program_log.h"

namespace lomar {

// The pendulum clock's log: the logging category "lomarclock".
inline const common::ProgramLog& Log() {
    static const common::ProgramLog log("lomarclock");
    return log;
}

inline void ReportFailure(const char* what, const QString& path, const QString& reason) {
    Log().failure(what, path, reason);
}
inline void ReportFailure(const char* what, const platform::Outcome& outcome) {
    Log().failure(what, outcome);
}

} // namespace lomar

// For qCWarning(lcLomar); at info level, off unless QT_LOGGING_RULES turns it on, each alarm
// that starts says its sound.
inline const QLoggingCategory& lcLomar() {
    return lomar::Log().category();
}

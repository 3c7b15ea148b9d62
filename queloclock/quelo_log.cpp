// SPDX-License-Identifier: MIT
#include "queloclock/quelo_log.h"

// Sends failures to one logging category as "what: path: reason"; an outcome that tests true logs
// nothing, and info messages are off by default.
Q_LOGGING_CATEGORY(lcQuelo, "queloclock", QtWarningMsg)

namespace quelo {

void ReportFailure(const char* what, const QString& path, const QString& reason) {
    qCWarning(lcQuelo).noquote().nospace() << what << ": " << path << ": " << reason;
}

void ReportFailure(const char* what, const platform::Outcome& outcome) {
    if (!outcome) {
        ReportFailure(what, outcome.path(), outcome.reason());
    }
}

} // namespace quelo

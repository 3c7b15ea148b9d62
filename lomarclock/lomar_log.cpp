// SPDX-License-Identifier: MIT
#include "lomarclock/lomar_log.h"

// Writes each failure as one warning line, "what: path: reason"; an outcome that tests true is
// passed over without a message.
Q_LOGGING_CATEGORY(lcLomar, "lomarclock", QtWarningMsg)

namespace lomar {

void ReportFailure(const char* what, const QString& path, const QString& reason) {
    qCWarning(lcLomar).noquote().nospace() << what << ": " << path << ": " << reason;
}

void ReportFailure(const char* what, const platform::Outcome& outcome) {
    if (!outcome) {
        ReportFailure(what, outcome.path(), outcome.reason());
    }
}

} // namespace lomar

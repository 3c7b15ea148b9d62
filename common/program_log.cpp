// SPDX-License-Identifier: MIT
#include "common/program_log.h"

#include "platform/log_quote.h"

#include <QDebug>

namespace common {

void ProgramLog::failure(const char* what, const QString& path, const QString& reason) const {
    QMessageLogger().warning(category_).noquote().nospace()
        << what << ": " << platform::LogQuoted(path) << ": " << reason;
}

void ProgramLog::failure(const char* what, const platform::Outcome& outcome) const {
    if (!outcome) {
        failure(what, outcome.path(), outcome.reason());
    }
}

} // namespace common

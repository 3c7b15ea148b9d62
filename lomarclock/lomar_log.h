// SPDX-License-Identifier: MIT
#pragma once

#include "platform/outcome.h"

#include <QLoggingCategory>

// Failures the pendulum clock goes on after (a file that cannot be written, a sound that does not
// play): one line each on standard error, with the path and the reason.
// At info level, off unless QT_LOGGING_RULES turns it on: the sound of each alarm that starts.
Q_DECLARE_LOGGING_CATEGORY(lcLomar)

namespace lomar {

// "<what>: <path>: <reason>", for example "settings not saved: /home/a/.config/x.ini: cannot be
// written".
void ReportFailure(const char* what, const QString& path, const QString& reason);
// The same for an outcome that failed; nothing for one that worked.
void ReportFailure(const char* what, const platform::Outcome& outcome);

} // namespace lomar

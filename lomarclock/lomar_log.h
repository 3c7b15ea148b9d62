#pragma once

#include <QLoggingCategory>

// Failures the pendulum clock goes on after (a file that cannot be written, a sound that does not
// play): one line each on standard error, with the path and the reason.
Q_DECLARE_LOGGING_CATEGORY(lcLomar)

// SPDX-License-Identifier: MIT
#pragma once

#include "platform/outcome.h"

#include <QLoggingCategory>
#include <QString>

namespace common {

// The log of one program: failures it goes on after (a file that cannot be written, a sound
// that does not play), one line each on standard error, in the logging category named after the
// program.
class ProgramLog {
  public:
    // The name must live as long as the program: a string literal.
    explicit ProgramLog(const char* name) : category_(name, QtWarningMsg) {}
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

    const QLoggingCategory& category() const { return category_; }

    // "<what>: <path>: <reason>", the path as platform::LogQuoted gives it, for example
    // "settings not saved: /home/a/.config/x.ini: cannot be written".
    void failure(const char* what, const QString& path, const QString& reason) const;
    // The same for an outcome that failed; nothing for one that worked.
    void failure(const char* what, const platform::Outcome& outcome) const;

  private:
    QLoggingCategory category_;
};

} // namespace common

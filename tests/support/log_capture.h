// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace tests {

// Collects the warnings of one logging category for as long as it lives, in place of printing
// them; other messages go on as before. One at a time: Qt has one message handler per process.
class LogCapture {
  public:
    explicit LogCapture(const char* category);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return lines_; }

  private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message);

    const char* category_;
    QStringList lines_;
    QtMessageHandler previous_;
};

} // namespace tests

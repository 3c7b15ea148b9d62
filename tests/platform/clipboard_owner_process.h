// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

namespace tests {

// Another X client holding the clipboard for as long as this lives: the clipboard_owner helper
// beside the test executable, in its "silent" or "answer" mode.
class ClipboardOwnerProcess {
  public:
    explicit ClipboardOwnerProcess(const char* mode) {
        process_.setProgram(QCoreApplication::applicationDirPath() + "/clipboard_owner");
        process_.setArguments({QString::fromLatin1(mode)});
        process_.start();
        ready_ = process_.waitForReadyRead(tests::kStateWaitMs) &&
                 process_.readLine().trimmed() == "ready";
    }
    ~ClipboardOwnerProcess() {
        process_.kill();
        process_.waitForFinished();
    }
    ClipboardOwnerProcess(const ClipboardOwnerProcess&) = delete;
    ClipboardOwnerProcess& operator=(const ClipboardOwnerProcess&) = delete;

    bool ready() const { return ready_; }

  private:
    QProcess process_;
    bool ready_ = false;
};

} // namespace tests

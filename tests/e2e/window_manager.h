// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/wait.h"

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>

namespace e2e {

// openbox on the tests' X server, for as long as the object lives.
class WindowManager {
  public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // True once it has finished starting. A window mapped while it still starts up can stay
    // unmapped for good, so clocks start only after this.
    [[nodiscard]] bool waitUntilReady(std::chrono::milliseconds timeout = tests::kStateWait);

  private:
    QTemporaryDir folder_;
    QProcess process_;
};

} // namespace e2e

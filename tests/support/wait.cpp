// SPDX-License-Identifier: MIT
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QThread>

namespace tests {

// The condition is tested before the clock, so a state that already holds succeeds even with a
// limit of zero.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // This returns at once when no events are pending; the short sleep after it keeps the loop
        // from taking a whole processor.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

void runEventsFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

} // namespace tests

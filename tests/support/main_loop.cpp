// SPDX-License-Identifier: MIT
#include "tests/support/main_loop.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace tests {

bool RunMainLoopUntil(const std::function<void()>& start, const std::function<bool()>& done,
                      std::chrono::milliseconds limit) {
    QEventLoop loop;
    bool held = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            held = true;
            loop.quit();
        }
    });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    // The poll runs from the start, so that a test can answer a loop that `start` runs itself.
    QTimer::singleShot(0, &loop, [&] {
        poll.start(10);
        start();
    });
    loop.exec();
    return held;
}

int EventLoopDepth() {
    return QThread::currentThread()->loopLevel();
}

} // namespace tests

// SPDX-License-Identifier: MIT
#include "platform/task.h"

#include <QTimer>

namespace platform {

namespace task_detail {

// Decides where control goes when a task ends, and resumes waiting tasks from a single-shot timer.
// An inline run is checked first: its awaiter goes on by itself once resume() returns, so resuming
// it here too would run it twice.
std::coroutine_handle<> PromiseBase::Ending::await_suspend(std::coroutine_handle<>) noexcept {
    if (promise.runsInline) {
        return std::noop_coroutine();
    }
    if (promise.awaiting) {
        return promise.awaiting;
    }
    if (promise.onEnd) {
        const std::function<void()> onEnd = std::move(promise.onEnd);
        onEnd();
    }
    return std::noop_coroutine();
}

} // namespace task_detail

std::unique_ptr<QObject> MainLoopResumer::resumeAfter(std::chrono::milliseconds delay,
                                                      std::coroutine_handle<> task) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // The handle is not owned: Pause keeps the timer in the coroutine's frame, so destroying the
    // task drops the pending resume.
    QObject::connect(timer.get(), &QTimer::timeout, [task] { task.resume(); });
    timer->start(delay);
    return timer;
}

} // namespace platform

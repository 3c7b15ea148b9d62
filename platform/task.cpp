// SPDX-License-Identifier: MIT
#include "platform/task.h"

#include <QDebug>
#include <QTimer>

namespace platform {

namespace task_detail {

namespace {

QString FailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an exception of an unknown type");
    }
}

} // namespace

void PromiseBase::markRun() noexcept {
    if (hasRun) {
        qFatal("a task was started or awaited a second time");
    }
    hasRun = true;
}

std::coroutine_handle<> PromiseBase::Ending::await_suspend(std::coroutine_handle<>) noexcept {
    if (promise.runsInline) {
        return std::noop_coroutine();
    }
    if (promise.awaiting) {
        return promise.awaiting;
    }
    if (promise.failure && promise.failureCategory) {
        QMessageLogger().warning(*promise.failureCategory).noquote().nospace()
            << promise.name << " failed: " << FailureText(promise.failure);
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

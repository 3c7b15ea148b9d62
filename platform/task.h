// SPDX-License-Identifier: MIT
#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace platform {

namespace task_detail {

struct PromiseBase {
    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() { failure = std::current_exception(); }

    // Where the task goes at its end: back to the coroutine that awaits it, or to onEnd.
    struct Ending {
        PromiseBase& promise;
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() noexcept {}
    };
    Ending final_suspend() noexcept { return {*this}; }

    // A task runs once: started or awaited, never both, never twice.
    void markRun() noexcept;

    std::coroutine_handle<> awaiting;
    bool hasRun = false;
    // Set while the awaiting coroutine runs this one from within its co_await: an end then
    // returns there instead of resuming it, so a chain of tasks that never wait takes no stack
    // per step.
    bool runsInline = false;
    std::function<void()> onEnd;
    std::exception_ptr failure;
    // Where a started task that ends by an exception says so; null while it is awaited.
    const QLoggingCategory* failureCategory = nullptr;
    const char* name = nullptr;
};

template <typename T> struct ValuePromise : PromiseBase {
    void return_value(T value) { result = std::move(value); }
    std::optional<T> result;
};

struct VoidPromise : PromiseBase {
    void return_void() {}
};

} // namespace task_detail

// One animation, or one step of it, written as straight-line code that waits for the main loop
// with co_await: a coroutine that starts when it is awaited (co_await task) or started, and
// that the main loop resumes; nothing runs an event loop of its own. A task that never has to
// wait runs to its end within the call, so headless runs drive the same code synchronously.
// BasicTask<T> gives its caller a T. Await a task's value into a named value before testing it:
// g++ 12 suspends a coroutine for good at a co_await in the condition of an if or a switch,
// with or without `!` (`if (co_await task)`, `if (!co_await task)`, `if ((co_await task) == v)`,
// `switch (co_await task)`); a test over the sources refuses any co_await in such a condition.
// A task runs once: starting or awaiting it again is a fault of the caller and ends the program.
template <typename T> class [[nodiscard]] BasicTask {
    using PromiseOf = std::conditional_t<std::is_void_v<T>, task_detail::VoidPromise,
                                         task_detail::ValuePromise<T>>;

  public:
    struct promise_type : PromiseOf {
        BasicTask get_return_object() { return BasicTask(Handle::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    BasicTask(BasicTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    BasicTask& operator=(BasicTask&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    BasicTask(const BasicTask&) = delete;
    BasicTask& operator=(const BasicTask&) = delete;
    // Destroying a task that waits ends it there: what it waits on is cancelled with it.
    ~BasicTask() { destroy(); }

    // Runs the task from the main loop until it first waits or ends; nobody awaits it. A task
    // that ends by an exception leaves one warning in the category, "<name> failed: <what>",
    // and ends as any other: onEnd runs when it ends, either way; it must not destroy the task.
    // The name must live as long as the task: a string literal.
    void start(const QLoggingCategory& failureLog, const char* name,
               std::function<void()> onEnd = {}) {
        promise_type& promise = handle_.promise();
        promise.markRun();
        promise.failureCategory = &failureLog;
        promise.name = name;
        promise.onEnd = std::move(onEnd);
        handle_.resume();
    }
    bool done() const { return !handle_ || handle_.done(); }
    // Throws what the task ended with, if it ended by an exception.
    void rethrowFailure() const {
        if (handle_ && handle_.promise().failure) {
            std::rethrow_exception(handle_.promise().failure);
        }
    }

    bool await_ready() const noexcept { return done(); }
    bool await_suspend(std::coroutine_handle<> awaiting) {
        promise_type& promise = handle_.promise();
        promise.markRun();
        promise.awaiting = awaiting;
        promise.runsInline = true;
        handle_.resume();
        promise.runsInline = false;
        // Ended already: the awaiting coroutine goes on at once, on this stack.
        return !handle_.done();
    }
    T await_resume() const {
        rethrowFailure();
        if constexpr (!std::is_void_v<T>) {
            return std::move(*handle_.promise().result);
        }
    }

  private:
    template <typename U> friend U RunToEnd(BasicTask<U> task);

    explicit BasicTask(Handle handle) : handle_(handle) {}
    void destroy() {
        if (handle_) {
            std::exchange(handle_, {}).destroy();
        }
    }

    Handle handle_;
};

using Task = BasicTask<void>;

// Runs a task that never waits for the main loop to its end, giving what it gives and throwing
// what it threw. A task that does wait is a fault of the caller's set-up: std::logic_error.
template <typename T> T RunToEnd(BasicTask<T> task) {
    task.handle_.promise().markRun();
    task.handle_.resume();
    if (!task.done()) {
        throw std::logic_error("a task run to its end waited for the main loop");
    }
    return task.await_resume();
}

// Where tasks wait for time to pass.
class Resumer {
  public:
    virtual ~Resumer() = default;
    // Arranges for the task to be resumed from the main loop after the delay and returns what
    // holds that arrangement (destroying it cancels it); null: the task goes on at once.
    virtual std::unique_ptr<QObject> resumeAfter(std::chrono::milliseconds delay,
                                                 std::coroutine_handle<> task) = 0;
};

// co_await Pause(resumer, delay): the task goes on after the delay, the main loop running
// meanwhile; with a delay of 0 once pending events have run.
class [[nodiscard]] Pause {
  public:
    Pause(Resumer& resumer, std::chrono::milliseconds delay) : resumer_(resumer), delay_(delay) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> task) {
        pending_ = resumer_.resumeAfter(delay_, task);
        return pending_ != nullptr;
    }
    void await_resume() const noexcept {}

  private:
    Resumer& resumer_;
    std::chrono::milliseconds delay_;
    std::unique_ptr<QObject> pending_;
};

// Resumes tasks from a precise timer of the main loop.
class MainLoopResumer final : public Resumer {
  public:
    std::unique_ptr<QObject> resumeAfter(std::chrono::milliseconds delay,
                                         std::coroutine_handle<> task) override;
};

// For headless runs: no time passes, every task goes on at once.
class ImmediateResumer final : public Resumer {
  public:
    std::unique_ptr<QObject> resumeAfter(std::chrono::milliseconds,
                                         std::coroutine_handle<>) override {
        return nullptr;
    }
};

} // namespace platform

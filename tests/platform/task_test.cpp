// SPDX-License-Identifier: MIT
#include "platform/task.h"

#include "tests/support/log_capture.h"

#include <coroutine>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using platform::BasicTask;
using platform::Task;

const QLoggingCategory& TaskLog() {
    static const QLoggingCategory log("tests.tasks", QtWarningMsg);
    return log;
}

// Holds the one waiting task until the test resumes it, as the main loop's timer would.
class HeldResumer final : public platform::Resumer {
  public:
    std::unique_ptr<QObject> resumeAfter(std::chrono::milliseconds,
                                         std::coroutine_handle<> task) override {
        waiting = task;
        return std::make_unique<QObject>();
    }
    void resume() { std::exchange(waiting, {}).resume(); }
    std::coroutine_handle<> waiting;
};

Task Fails(platform::Resumer* waitFirst) {
    if (waitFirst) {
        co_await platform::Pause(*waitFirst, std::chrono::milliseconds{1});
    }
    throw std::runtime_error("no stage");
}

Task AwaitsAFailure(platform::Resumer* waitFirst) {
    co_await Fails(waitFirst);
}

Task Ends() {
    co_return;
}

BasicTask<int> Gives(int value) {
    co_return value;
}

struct FailureCase {
    const char* name;
    bool waitsFirst;
    bool throughAnAwaitedTask;
};

// A task that nobody awaits and that ends by an exception says so once, in the log it was
// started with, and ends as any other: its owner hears of its end.
TEST(Task, AStartedTaskThatFailsLogsItOnceAndEnds) {
    const FailureCase cases[] = {
        {"fails at once", false, false},
        {"fails after a wait", true, false},
        {"an awaited task fails at once", false, true},
        {"an awaited task fails after a wait", true, true},
    };
    for (const auto& c : cases) {
        HeldResumer loop;
        platform::Resumer* wait = c.waitsFirst ? &loop : nullptr;
        Task task = c.throughAnAwaitedTask ? AwaitsAFailure(wait) : Fails(wait);
        tests::LogCapture log("tests.tasks");
        int ended = 0;
        task.start(TaskLog(), "hour show", [&ended] { ++ended; });
        if (c.waitsFirst) {
            EXPECT_TRUE(log.lines().isEmpty()) << c.name;
            loop.resume();
        }
        EXPECT_TRUE(task.done()) << c.name;
        EXPECT_EQ(ended, 1) << c.name;
        EXPECT_EQ(log.lines().join('\n').toStdString(), "hour show failed: no stage") << c.name;
    }
}

TEST(Task, AStartedTaskThatEndsWellLogsNothing) {
    tests::LogCapture log("tests.tasks");
    int ended = 0;
    Task task = Ends();
    task.start(TaskLog(), "hour show", [&ended] { ++ended; });
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(platform::RunToEnd(Gives(7)), 7);
}

Task AwaitsAStarted(Task& inner) {
    co_await inner;
}

// Running one task twice would resume a coroutine that has already moved on: the program ends
// at the second run instead.
TEST(TaskDeathTest, ATaskRunsOnlyOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HeldResumer loop;
    const auto waitingFailure = [&loop] { return Fails(&loop); };
    EXPECT_DEATH(
        {
            Task task = waitingFailure();
            task.start(TaskLog(), "first");
            task.start(TaskLog(), "second");
        },
        "started or awaited a second time")
        << "started twice";
    EXPECT_DEATH(
        {
            Task inner = waitingFailure();
            Task outer = AwaitsAStarted(inner);
            outer.start(TaskLog(), "outer");
            inner.start(TaskLog(), "inner");
        },
        "started or awaited a second time")
        << "started while awaited";
    EXPECT_DEATH(
        {
            Task inner = waitingFailure();
            inner.start(TaskLog(), "inner");
            Task outer = AwaitsAStarted(inner);
            outer.start(TaskLog(), "outer");
        },
        "started or awaited a second time")
        << "awaited while it runs from a start";
}

} // namespace

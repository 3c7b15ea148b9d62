// SPDX-License-Identifier: MIT
#include "common/instance_lock.h"
#include "tests/support/gone_pid.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using State = common::InstanceLockOutcome::State;

// A failed ASSERT leaves only this helper, not the test that called it. The file closes on return,
// so its contents are written out before the lock code looks at them.
void WriteFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

using tests::GonePid;

TEST(InstanceLock, ALiveOwnerKeepsItAndAReleasedLockIsTakenAgain) {
    QTemporaryDir dir;
    const QString path = dir.filePath("clock.lock");
    common::InstanceLockOutcome first = common::TakeInstanceLock(path);
    ASSERT_EQ(first.state, State::Taken);
    EXPECT_TRUE(common::LockOwnerShownAlive(path));
    // The same process asks again and is still refused: a held lock counts even when the pid in it
    // is the caller's own.
    EXPECT_EQ(common::TakeInstanceLock(path).state, State::AnotherRuns);
    EXPECT_TRUE(QFile::exists(path)) << "a second start leaves the owner's lock alone";

    // Releasing the lock object removes the file, which lets the next call take it.
    first.lock.reset();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(common::TakeInstanceLock(path).state, State::Taken);
}

TEST(InstanceLock, WhatNoLiveOwnerHoldsIsTakenOver) {
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
    };
    // Each case leaves something at the lock's path that no running clock holds. The pid cases
    // write three lines: pid, program name and this machine's host name. The garbage case gives
    // its length, 6, because a plain C string would end at its zero byte.
    const Case cases[] = {
        {"an empty lock", [](const QString& p) { WriteFile(p, {}); }},
        {"garbage", [](const QString& p) { WriteFile(p, QByteArray("\xff\x01 x\n\0", 6)); }},
        {"a pid cut short", [](const QString& p) { WriteFile(p, "4"); }},
        {"the pid of a process that is gone",
         [host](const QString& p) {
             WriteFile(p, QByteArray::number(GonePid()) + "\nclock\n" + host + "\n");
         }},
        {"the pid of a live process of another program",
         [host](const QString& p) { WriteFile(p, "1\nclock\n" + host + "\n"); }},
        {"this process's own pid, left from before",
         [host](const QString& p) {
             // The pid is alive and matches the caller, yet no lock is held. Comparing pids alone
             // would refuse this start for good.
             WriteFile(p, QByteArray::number(::getpid()) + "\nclock\n" + host + "\n");
         }},
        {"an empty folder", [](const QString& p) { QDir().mkpath(p); }},
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p), 0600), 0); }},
        {"a link to nowhere",
         [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"), p)); }},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that no lock or leftover reaches the next one.
        QTemporaryDir dir;
        const QString path = dir.filePath("clock.lock");
        c.make(path);
        // Asked before the lock is taken, since afterwards this process would be its live owner.
        EXPECT_FALSE(common::LockOwnerShownAlive(path)) << c.what;
        const common::InstanceLockOutcome taken = common::TakeInstanceLock(path);
        EXPECT_EQ(taken.state, State::Taken) << c.what << ": " << taken.reason.toStdString();
        // The state alone is not enough: the outcome must also carry a lock that is really held.
        EXPECT_TRUE(taken.lock && taken.lock->isLocked()) << c.what;
    }
}

TEST(InstanceLock, AFolderWithFilesInItIsKeptAndTheStartSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("clock.lock");
    QDir().mkpath(path);
    // This one file makes the difference from the empty folder above, which is taken over.
    WriteFile(path + "/kept", "a person's file\n");
    const common::InstanceLockOutcome outcome = common::TakeInstanceLock(path);
    EXPECT_EQ(outcome.state, State::NotTaken);
    EXPECT_EQ(outcome.reason, QStringLiteral("a folder that is not empty stands in its place"));
    // Refusing must not delete anything: the file inside is still there afterwards.
    EXPECT_TRUE(QFile::exists(path + "/kept"));
}

} // namespace

// SPDX-License-Identifier: MIT
#include "platform/services.h"
#include "queloclock/face/ball_window.h"
#include "queloclock/quelo_app.h"
#include "queloclock/show/stage_window.h"
#include "tests/show/clock_in_process.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

using showtest::ShownStage;

// The real clock plays the longest show, hour 9, to its end: its waves, a cleared and a painted
// rose cycle, at the stage's frame pacing; then the stage closes by itself.
TEST(HourShow9OnTheScreen, PlaysToItsEndAtTheFramePaceAndTheStageClosesByItself) {
    // Two rose cycles, the second painted. The second ball is kept off the numerals so that the
    // press finds numeral 9.
    ASSERT_TRUE(showtest::WriteClockSettings("[Setting]\nM_Loop=6\nCut4=-1\n"));

    platform::DesktopServices desktop;
    quelo::QueloApp clock(desktop.services());
    clock.start();
    quelo::BallWindow& numeral9 = clock.face().ball(9);
    ASSERT_TRUE(tests::waitUntil([&] { return numeral9.isVisible() && numeral9.painted(); }))
        << "numeral 9 was not painted on the screen";

    // The show runs inside the stage's own event processing; a timer watches it from there.
    bool stageSeen = false;
    bool stageClosed = false;
    QElapsedTimer shownFor;
    qint64 playedMs = 0;
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget* stage = ShownStage();
        if (!stageSeen && stage) {
            stageSeen = true;
            shownFor.start();
        } else if (stageSeen && !stageClosed && !stage) {
            stageClosed = true;
            playedMs = shownFor.elapsed();
        }
    });
    watcher.start();
    const QPoint press = numeral9.geometry().center();
    QProcess::startDetached(QStringLiteral("xdotool"),
                            {QStringLiteral("mousemove"), QString::number(press.x()),
                             QString::number(press.y()), QStringLiteral("click"),
                             QStringLiteral("3")});

    ASSERT_TRUE(tests::waitUntil([&] { return stageSeen; })) << "no stage opened";
    ASSERT_TRUE(tests::waitUntil([&] { return stageClosed; }, 180000ms))
        << "the stage did not close by itself";
    // The two rose cycles alone are 2 x 962 + 60 presented frames, each held for the frame
    // interval.
    const auto roseFrames = 2 * 962 + 60;
    EXPECT_GE(playedMs, roseFrames * quelo::kMinFrameInterval.count() / 1000);
    EXPECT_TRUE(numeral9.isVisible());
}

} // namespace

// SPDX-License-Identifier: MIT
#include "platform/services.h"
#include "queloclock/face/ball_window.h"
#include "queloclock/quelo_app.h"
#include "tests/e2e/xdotool.h"
#include "tests/show/clock_in_process.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

using showtest::ShownStage;

class HourlyShow : public testing::TestWithParam<int> {};

// The real clock: a right press on a numeral opens the stage over the whole screen and plays
// that hour's show; a click during the show ends it; the clipboard holds what it held before. Hour
// 4 has no fixed length: only the bounces or the click end it.
TEST_P(HourlyShow, ARightPressOnANumeralOpensTheStageAndAClickEndsTheShow) {
    // A long show, so that only the click can end it within the test's time.
    // The second ball runs over the numerals; kept out of the way so that the press finds the
    // numeral.
    ASSERT_TRUE(showtest::WriteClockSettings("[Setting]\nM_Loop=50\nCut4=-1\n"));

    platform::DesktopServices desktop;
    quelo::QueloApp clock(desktop.services());
    clock.start();
    quelo::BallWindow& numeral = clock.face().ball(GetParam());
    ASSERT_TRUE(tests::waitUntil([&] { return numeral.isVisible() && numeral.painted(); }))
        << "numeral " << GetParam() << " was not painted on the screen";
    QApplication::clipboard()->setText(QStringLiteral("my copied text"));

    // Everything from the press on happens inside the show's own event processing, so a timer
    // watches for the stage and clicks it once it has played a while.
    bool stageSeen = false;
    bool clicked = false;
    bool upWhenClicked = false;
    bool clickedOk = false;
    QRect stageGeometry;
    QElapsedTimer shownFor;
    QTimer watcher;
    watcher.setInterval(100);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!stageSeen) {
            if (QWidget* stage = ShownStage()) {
                stageSeen = true;
                stageGeometry = stage->geometry();
                shownFor.start();
            }
        } else if (!clicked && shownFor.elapsed() > 2000) {
            clicked = true;
            upWhenClicked = ShownStage() != nullptr;
            clickedOk = e2e::click({5, 5});
        }
    });
    watcher.start();
    QElapsedTimer sincePress;
    sincePress.start();
    ASSERT_TRUE(e2e::click(numeral.geometry().center(), 3));

    ASSERT_TRUE(tests::waitUntil([&] { return stageSeen && !ShownStage(); }))
        << (stageSeen ? "the stage did not close after the click" : "no stage opened");
    EXPECT_TRUE(upWhenClicked) << "the show ended before the click";
    EXPECT_TRUE(clickedOk);
    EXPECT_EQ(stageGeometry, QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()));
    EXPECT_LT(sincePress.elapsed(), 25000); // fifty cycles take far longer
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("my copied text"));
    EXPECT_TRUE(numeral.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Numerals, HourlyShow, testing::Values(1, 4));

} // namespace

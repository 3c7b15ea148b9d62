// SPDX-License-Identifier: MIT
// Both clocks under the window managers of the desktops people run: one table of window
// managers, one set of checks.
#include "queloclock/face/ring_geometry.h"
#include "tests/e2e/clock_places.h"
#include "tests/e2e/program.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_display.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QSettings>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

using e2e::clockAt;
using e2e::numeralAt;
using e2e::pixelsOf;

const QString kQueloIni = QStringLiteral("Quelo_Clock/Quelo_Clock.ini");
const QString kLomarIni = QStringLiteral("Lomar_Clock/Lomar_Clock.ini");

// Clear of the full hour, so that only a press opens the stage.
QString threeOClock() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 03:00:20");
}

QPoint hourBallAtThree(const quelo::ClockSettings& s) {
    return pixelsOf(quelo::BallTopLeftTwips(s, {425, 0}, 375, 375));
}

QPoint centreOf(QPoint topLeft) {
    return topLeft + QPoint(12, 12);
}

class EachWindowManager : public ::testing::TestWithParam<e2e::WindowManagerKind> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
        wm.emplace(GetParam());
        if (!wm->waitUntilReady(30s)) {
            GTEST_SKIP() << GetParam().name << " does not start here:\n" << wm->log().constData();
        }
    }
    void TearDown() override {
        clock.stop();
        pendulum.stop();
        wm.reset();
    }

    // Starts the ball clock centred on the screen, the topmost band as given, and waits until
    // its hour ball stands at three o'clock.
    void startClock(bool topMost = false) {
        const QSize screen = x.screenSize();
        home = clockAt(screen.width() / 2 * 15, screen.height() / 2 * 15);
        clock.writeConfigFile(kQueloIni, QStringLiteral("[Setting]\nCut4=-1\nFormX=\" %1\"\n"
                                                        "FormY=\" %2\"\nTopMost=%3\n")
                                             .arg(home.FormX)
                                             .arg(home.FormY)
                                             .arg(topMost ? -1 : 0)
                                             .toLatin1());
        clock.start(threeOClock());
        ASSERT_TRUE(tests::waitUntil([&] { return hasWindowAt(hourBallAtThree(home)); }))
            << "the hour ball is not at three o'clock";
    }

    bool hasWindowAt(QPoint topLeft) const {
        const auto windows = x.windowsOf(clock.pid());
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& w) { return w.geometry.topLeft() == topLeft; });
    }

    ::testing::AssertionResult numeralsInPlace() const {
        const auto windows = x.windowsOf(clock.pid());
        for (int k = 1; k <= 12; ++k) {
            const QRect wanted(numeralAt(home, k), QSize(25, 25));
            if (std::none_of(windows.begin(), windows.end(),
                             [&](const auto& w) { return w.geometry == wanted; })) {
                return ::testing::AssertionFailure()
                       << "numeral " << k << " not at " << wanted.x() << "," << wanted.y();
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::vector<unsigned long> ballWindows() const {
        std::vector<unsigned long> out;
        for (const auto& w : x.windowsOf(clock.pid())) {
            if (w.geometry.size() == QSize(25, 25)) {
                out.push_back(w.id);
            }
        }
        return out;
    }

    // Where a window stands in the stacking of the screen, counted from the bottom.
    std::ptrdiff_t levelOf(unsigned long window) const {
        const auto stack = x.stacking();
        const unsigned long top = x.topLevelOf(window);
        return std::find(stack.begin(), stack.end(), top) - stack.begin();
    }

    // Every ball above the other window (or every ball below it).
    bool ballsAbove(unsigned long other) const {
        const auto balls = ballWindows();
        const auto level = levelOf(other);
        return balls.size() >= 14 &&
               std::all_of(balls.begin(), balls.end(), [&](auto b) { return levelOf(b) > level; });
    }
    bool ballsBelow(unsigned long other) const {
        const auto balls = ballWindows();
        const auto level = levelOf(other);
        return balls.size() >= 14 &&
               std::all_of(balls.begin(), balls.end(), [&](auto b) { return levelOf(b) < level; });
    }

    // Brings a window that lies below another to the top, as a click on it would: first the
    // other, if it lies below, then the window, activated until the window manager has raised it
    // (one still busy with a window it has just shown may raise that one afterwards).
    bool raise(unsigned long window, unsigned long over) const {
        const auto bring = [&](unsigned long w, unsigned long other) {
            int polls = 0;
            return tests::waitUntil([&] {
                if (levelOf(w) > levelOf(other)) {
                    return true;
                }
                if (polls++ % 20 == 0) {
                    x.activate(w);
                }
                return false;
            });
        };
        return (levelOf(window) < levelOf(over) || bring(over, window)) && bring(window, over);
    }

    // The stacking levels of the balls and of another window, for a failure to show.
    std::string levels(unsigned long other) const {
        std::string text = "other window (frame " + std::to_string(x.topLevelOf(other)) + " of " +
                           std::to_string(other) + ") at " + std::to_string(levelOf(other)) +
                           " of " + std::to_string(x.stacking().size()) + ", balls at";
        for (const unsigned long b : ballWindows()) {
            // Two appends: g++ 12 at -O3 falsely reports an overlapping copy (-Wrestrict) in
            // " " + std::to_string(...), a fault of that compiler.
            text += ' ';
            text += std::to_string(levelOf(b));
        }
        return text;
    }

    // Opens the menu over the hour ball and presses an access key in it.
    // The clock's windows other than its balls: its menu while that is open.
    std::vector<e2e::TopWindow> otherWindowsOfTheClock() const {
        std::vector<e2e::TopWindow> others;
        for (const auto& w : x.windowsOf(clock.pid())) {
            if (w.geometry.size() != QSize(25, 25)) {
                others.push_back(w);
            }
        }
        return others;
    }

    ::testing::AssertionResult menuKey(const char* key) {
        if (!e2e::click(centreOf(hourBallAtThree(home)), 3) ||
            !tests::waitUntil([&] { return !otherWindowsOfTheClock().empty(); })) {
            auto failure = ::testing::AssertionFailure() << "the menu did not open; windows:";
            for (const auto& w : x.windowsOf(clock.pid())) {
                failure << ' ' << w.geometry.x() << ',' << w.geometry.y() << ' '
                        << w.geometry.width() << 'x' << w.geometry.height();
            }
            return failure;
        }
        if (!e2e::key(QString::fromLatin1(key)) ||
            !tests::waitUntil([&] { return otherWindowsOfTheClock().empty(); })) {
            return ::testing::AssertionFailure() << "the menu did not close";
        }
        return ::testing::AssertionSuccess();
    }

    e2e::XDisplay x;
    std::optional<e2e::WindowManager> wm;
    quelo::ClockSettings home;
    e2e::Program clock{QStringLiteral("queloclock")};
    e2e::Program pendulum{QStringLiteral("lomarclock")};
};

std::string NameOf(const ::testing::TestParamInfo<e2e::WindowManagerKind>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, EachWindowManager,
                         ::testing::ValuesIn(e2e::WindowManagerKinds()), NameOf);

// The balls stand exactly where the clock puts them, in no list of the window manager's, and
// both clocks stay on the screen on the second workspace.
TEST_P(EachWindowManager, TheClocksStandExactlyInNoListAndOnEveryWorkspace) {
    startClock();
    EXPECT_TRUE(tests::waitUntil([&] { return bool(numeralsInPlace()); }))
        << numeralsInPlace().message();
    const auto balls = ballWindows();
    EXPECT_EQ(balls.size(), 15u);

    pendulum.writeConfigFile(kLomarIni, "[Setting]\nFormX=\" 1500\"\nFormY=\" 3000\"\n");
    pendulum.start();
    unsigned long pendulumWindow = 0;
    ASSERT_TRUE(tests::waitUntil([&] {
        const auto windows = x.windowsOf(pendulum.pid());
        pendulumWindow = windows.size() == 1 ? windows.front().id : 0;
        return pendulumWindow != 0;
    })) << "the pendulum clock shows no window";

    // Metacity lets no unmanaged window stay below its own, so there the balls are managed
    // windows: listed, but kept out of its taskbar and pager (and so out of its switcher).
    const bool managedBalls = GetParam().name == std::string("metacity");
    for (const unsigned long ball : balls) {
        if (managedBalls) {
            const QStringList ballStates = x.atomsOf(ball, "_NET_WM_STATE");
            EXPECT_TRUE(ballStates.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) &&
                        ballStates.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")))
                << "a managed ball is in the taskbar or pager: "
                << ballStates.join(u' ').toStdString();
            continue;
        }
        for (const char* list :
             {"_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_WIN_CLIENT_LIST"}) {
            const auto listed = x.rootList(list);
            EXPECT_EQ(std::count(listed.begin(), listed.end(), ball), 0)
                << "a ball is listed in " << list;
        }
    }
    for (const unsigned long w : x.viewableWindowsOf(clock.pid())) {
        EXPECT_FALSE(x.atomsOf(w, "_NET_WM_STATE")
                         .contains(QStringLiteral("_NET_WM_STATE_DEMANDS_ATTENTION")));
    }
    const QStringList states = x.atomsOf(pendulumWindow, "_NET_WM_STATE");
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
        << states.join(u' ').toStdString();
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")));
    EXPECT_FALSE(states.contains(QStringLiteral("_NET_WM_STATE_DEMANDS_ATTENTION")));

    ASSERT_TRUE(wm->switchToSecondWorkspace()) << "did not switch to a second workspace";
    // Given a moment for the window manager to hide what the first workspace holds.
    tests::runEventsFor(500ms);
    EXPECT_TRUE(numeralsInPlace()) << numeralsInPlace().message();
    EXPECT_EQ(ballWindows().size(), 15u);
    EXPECT_EQ(x.windowsOf(pendulum.pid()).size(), 1u) << "the pendulum clock is not shown";
}

// In the topmost band the balls come back above other windows that are raised; outside it a
// window raised goes above them, as above any other window.
TEST_P(EachWindowManager, AlwaysOnTopSwitchesOnAndOffAgainstAnotherWindow) {
    const auto expectBallsBelow = [&](unsigned long window, const char* what) {
        EXPECT_TRUE(tests::waitUntil([&] { return ballsBelow(window); }))
            << what << ": " << levels(window);
    };
    startClock();
    // Over the left half of the clock, clear of the hour ball at three o'clock.
    const QRect box(numeralAt(home, 9).x() - 100, numeralAt(home, 12).y() - 50, 140, 200);
    const unsigned long first = x.showDialog(box);
    const unsigned long second = x.showDialog(box.translated(-20, 20));
    ASSERT_TRUE(tests::waitUntil([&] { return x.viewable(first) && x.viewable(second); }))
        << "the other windows were not shown";
    expectBallsBelow(second, "outside the band, the window shown last is not above the balls");
    ASSERT_TRUE(raise(first, second)) << "the first window was not raised";
    expectBallsBelow(first, "outside the band, the raised window is not above the balls");

    ASSERT_TRUE(menuKey("n"));
    EXPECT_TRUE(tests::waitUntil([&] { return ballsAbove(first); }))
        << "in the band, the balls do not rise above the other window: " << levels(first);
    ASSERT_TRUE(raise(second, first)) << "the second window was not raised";
    EXPECT_TRUE(tests::waitUntil([&] { return ballsAbove(second); }))
        << "in the band, the balls do not come back above the raised window: " << levels(second);

    ASSERT_TRUE(menuKey("n"));
    ASSERT_TRUE(raise(first, second)) << "the first window was not raised again";
    expectBallsBelow(first,
                     "out of the band again, the raised window does not come above the balls");
    EXPECT_TRUE(numeralsInPlace()) << numeralsInPlace().message();

    // A drag of the clock leaves the keyboard with the window the user was typing in.
    const auto typingInFirst = [&] { return x.topLevelOf(x.focus()) == x.topLevelOf(first); };
    ASSERT_TRUE(tests::waitUntil(typingInFirst)) << "the other window never had the focus";
    const QPoint three = centreOf(numeralAt(home, 3));
    ASSERT_TRUE(e2e::dragBy(three, {30, 10}));
    EXPECT_TRUE(tests::waitUntil([&] { return hasWindowAt(numeralAt(home, 3) + QPoint(30, 10)); }))
        << "the drag did not move the clock";
    EXPECT_TRUE(typingInFirst()) << "the drag took the keyboard focus";
}

// The stage covers the whole monitor, panels included, above the real balls and every other
// window.
TEST_P(EachWindowManager, TheStageCoversTheWholeMonitorAboveEverything) {
    startClock(true);
    const QSize screen = x.screenSize();
    const QRect work = x.workArea();
    ASSERT_TRUE(e2e::click(centreOf(numeralAt(home, 1)), 3));
    std::optional<e2e::TopWindow> stage;
    ASSERT_TRUE(tests::waitUntil([&] {
        for (const auto& w : x.windowsOf(clock.pid())) {
            if (w.geometry.size() == screen) {
                stage = w;
            }
        }
        return stage.has_value();
    })) << "no stage opened";
    EXPECT_EQ(stage->geometry, QRect(QPoint(0, 0), screen));
    const auto stageLevel = levelOf(stage->id);
    for (const unsigned long ball : ballWindows()) {
        EXPECT_LT(levelOf(ball), stageLevel) << "a real ball stands above the stage";
    }
    for (const unsigned long client : x.rootList("_NET_CLIENT_LIST")) {
        if (x.viewable(x.topLevelOf(client))) {
            EXPECT_LT(levelOf(client), stageLevel) << "a managed window stands above the stage";
        }
    }
    // Once the iris has closed over the photograph, the panel's strip is the stage's plain black.
    if (work.isValid() && work != QRect(QPoint(0, 0), screen)) {
        const QRegion strips = QRegion(QRect(QPoint(0, 0), screen)) - QRegion(work);
        const QRect strip = *strips.begin();
        EXPECT_TRUE(tests::waitUntil([&] {
            const QImage seen = x.grab(strip);
            for (int y = 0; y < seen.height(); ++y) {
                for (int i = 0; i < seen.width(); ++i) {
                    if ((seen.pixel(i, y) & 0xFFFFFF) != 0) {
                        return false;
                    }
                }
            }
            return true;
        })) << "the panel shows through the stage";
    }
    ASSERT_TRUE(e2e::click({screen.width() / 2, 5}, 1));
    EXPECT_TRUE(tests::waitUntil([&] {
        const auto windows = x.windowsOf(clock.pid());
        return std::none_of(windows.begin(), windows.end(),
                            [&](const auto& w) { return w.geometry.size() == screen; });
    })) << "the stage did not close";
}

// The pendulum clock comes back where it was left, whatever the window manager did to it.
TEST_P(EachWindowManager, ThePendulumClockKeepsItsPlaceOverThreeStartsAndQuits) {
    pendulum.writeConfigFile(kLomarIni, "[Setting]\nFormX=\" 1500\"\nFormY=\" 3000\"\n");
    for (int round = 1; round <= 3; ++round) {
        pendulum.start();
        std::vector<e2e::TopWindow> windows;
        // Placed by the program, or near it where the window manager adds a border.
        ASSERT_TRUE(tests::waitUntil([&] {
            windows = x.windowsOf(pendulum.pid());
            return windows.size() == 1 &&
                   (windows.front().geometry.topLeft() - QPoint(100, 200)).manhattanLength() < 40;
        })) << "round "
            << round << ": no window near 100,200"
            << (windows.empty() ? std::string()
                                : ", one at " + std::to_string(windows.front().geometry.x()) + "," +
                                      std::to_string(windows.front().geometry.y()));
        // The window manager is done with the window once its place holds still for a while.
        QRect placed;
        int still = 0;
        ASSERT_TRUE(tests::waitUntil([&] {
            windows = x.windowsOf(pendulum.pid());
            const QRect now = windows.size() == 1 ? windows.front().geometry : QRect();
            still = now.isValid() && now == placed ? still + 1 : 0;
            placed = now;
            tests::runEventsFor(100ms);
            return still >= 3;
        })) << "round "
            << round << ": the window does not hold still";
        const QPoint dial = placed.topLeft() + QPoint(48, 48);
        ASSERT_TRUE(e2e::click(dial, 3));
        ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(pendulum.pid()).size() == 2; }))
            << "round " << round << ": no menu over the window at " << windows.front().geometry.x()
            << "," << windows.front().geometry.y();
        ASSERT_TRUE(e2e::key(QStringLiteral("e")));
        ASSERT_EQ(pendulum.waitForExit(), 0) << "round " << round;
        QSettings ini(pendulum.configHome() + u'/' + kLomarIni, QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("Setting/FormX")).toString(), QStringLiteral(" 1500"))
            << "round " << round;
        EXPECT_EQ(ini.value(QStringLiteral("Setting/FormY")).toString(), QStringLiteral(" 3000"))
            << "round " << round;
    }
}

} // namespace

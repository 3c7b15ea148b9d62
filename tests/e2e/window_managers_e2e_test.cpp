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
#include <QRegion>
#include <QSettings>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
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

// A plain window of another program, as a user opens one: a normal top-level that the window
// manager frames, places and raises as it does any. Under a tiling window manager, which would
// lay it over the whole screen, a dialog it floats.
class OtherWindow {
  public:
    OtherWindow(const e2e::XDisplay& x, const QRect& rect, bool tiling)
        : x_(x), id_(x.showWindow(rect, tiling ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                               : "_NET_WM_WINDOW_TYPE_NORMAL")) {}
    ~OtherWindow() { close(); }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    unsigned long id() const { return id_; }
    // A point inside it where the window manager put it, clear of the other window's frame,
    // where a click lands on it.
    QPoint inside(const OtherWindow& other) const {
        const QRegion clear = QRegion(x_.geometryOf(id_).adjusted(8, 8, -8, -8)) -
                              QRegion(x_.geometryOf(x_.topLevelOf(other.id_)));
        return clear.isEmpty() ? x_.geometryOf(id_).center() : clear.begin()->center();
    }
    void close() {
        if (id_ != 0) {
            x_.closeWindow(std::exchange(id_, 0));
        }
    }

  private:
    const e2e::XDisplay& x_;
    unsigned long id_;
};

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

    // The offset in pixels by which the twelve numerals and the hour ball all stand moved from
    // their places round home, where they do: a ring that is round.
    std::optional<QPoint> ringOffset() const {
        const auto windows = x.windowsOf(clock.pid());
        const auto ballAt = [&](QPoint topLeft) {
            return std::any_of(windows.begin(), windows.end(), [&](const auto& w) {
                return w.geometry == QRect(topLeft, QSize(25, 25));
            });
        };
        for (const auto& w : windows) {
            const QPoint offset = w.geometry.topLeft() - numeralAt(home, 6);
            // The hour ball is placed from the centre the drag stored, rounded to twips.
            const QPoint hour = hourBallAtThree(home) + offset;
            bool round = std::any_of(windows.begin(), windows.end(), [&](const auto& b) {
                return b.geometry.size() == QSize(25, 25) &&
                       (b.geometry.topLeft() - hour).manhattanLength() <= 1;
            });
            for (int k = 1; k <= 12 && round; ++k) {
                round = ballAt(numeralAt(home, k) + offset);
            }
            if (round) {
                return offset;
            }
        }
        return std::nullopt;
    }

    // Where the window manager moves managed balls, every ball stands in its work area.
    bool managedBallsInTheWorkArea() const {
        const QRect area = x.workArea();
        const auto windows = x.windowsOf(clock.pid());
        return std::all_of(windows.begin(), windows.end(), [&](const auto& w) {
            return x.overrideRedirect(w.id) || !area.isValid() || area.contains(w.geometry);
        });
    }

    // The balls' places and whether each is managed, for a failure to show.
    std::string describe() const {
        std::string text;
        for (const auto& w : x.windowsOf(clock.pid())) {
            text += ' ' + std::to_string(w.geometry.x()) + ',' + std::to_string(w.geometry.y()) +
                    (x.overrideRedirect(w.id) ? "" : "m");
        }
        return text;
    }

    QPoint storedCentre() const {
        QSettings ini(clock.configHome() + u'/' + kQueloIni, QSettings::IniFormat);
        return {ini.value(QStringLiteral("Setting/FormX")).toString().toInt(),
                ini.value(QStringLiteral("Setting/FormY")).toString().toInt()};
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
    // (one still busy with a window it has just shown may raise that one afterwards). Windows a
    // tiling window manager lays side by side have nothing to be raised over.
    bool raise(unsigned long window, unsigned long over) const {
        if (!x.geometryOf(x.topLevelOf(window)).intersects(x.geometryOf(x.topLevelOf(over)))) {
            x.activate(window);
            return true;
        }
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

    // The desktop's own window behind every other, where it has one.
    std::optional<unsigned long> desktopWindow() const {
        for (const unsigned long client : x.rootList("_NET_CLIENT_LIST")) {
            if (x.atomsOf(client, "_NET_WM_WINDOW_TYPE")
                    .contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DESKTOP")) &&
                x.viewable(x.topLevelOf(client))) {
                return client;
            }
        }
        return std::nullopt;
    }

    // Every ball stands above the desktop window, where there is one.
    ::testing::AssertionResult ballsAboveTheDesktopWindow() const {
        const auto desktop = desktopWindow();
        if (!desktop || tests::waitUntil([&] { return ballsAbove(*desktop); })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "balls below the desktop window: " << levels(*desktop);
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

    // A top-level window's id, place and kind, for a failure's message.
    std::string describeWindow(unsigned long window) const {
        const QRect at = x.geometryOf(window);
        return std::to_string(window) + " " + std::to_string(at.width()) + "x" +
               std::to_string(at.height()) + "+" + std::to_string(at.x()) + "+" +
               std::to_string(at.y()) + (x.viewable(window) ? "" : " not viewable") +
               (x.overrideRedirect(window) ? " unmanaged" : "");
    }

    // The topmost window that shows at the point, for a failure's message.
    std::string windowAt(QPoint point) const {
        unsigned long under = 0;
        for (const unsigned long w : x.stacking()) {
            if (x.viewable(w) && x.geometryOf(w).contains(point)) {
                under = w;
            }
        }
        return describeWindow(under);
    }

    // Who has the keyboard, for a failure's message.
    std::string keyboardHolder() const {
        const unsigned long focus = x.focus();
        const unsigned long top = x.topLevelOf(focus);
        std::string text = "focus " + std::to_string(focus) + " in " + describeWindow(top);
        for (const auto& [program, whose] : {std::pair{&clock, " (the clock's)"},
                                             std::pair{&pendulum, " (the pendulum clock's)"}}) {
            for (const auto& w : x.windowsOf(program->pid())) {
                if (x.topLevelOf(w.id) == top) {
                    text += whose;
                }
            }
        }
        const auto active = x.rootList("_NET_ACTIVE_WINDOW");
        text += ", active " + std::to_string(active.empty() ? 0 : active.front());
        return text;
    }

    // Opens the menu over the hour ball and presses an access key in it.
    ::testing::AssertionResult menuKey(const char* key) {
        // The right button again while no menu opens: a click can go by while a window manager
        // takes on the balls, shown again as windows it manages soon after the start. Each click
        // goes to the hour ball where the ring stands round now: while a window manager moves the
        // balls one by one, a click at a place worked out before could press a numeral, which
        // plays its show.
        int clicks = 0;
        if (!tests::waitUntil([&] {
                if (!otherWindowsOfTheClock().empty()) {
                    return true;
                }
                const std::optional<QPoint> offset = ringOffset();
                if (offset && clicks++ % 50 == 0) {
                    (void)e2e::click(centreOf(hourBallAtThree(home) + *offset), 3);
                }
                return false;
            })) {
            auto failure = ::testing::AssertionFailure()
                           << "the menu did not open; " << keyboardHolder() << "; at the ball "
                           << windowAt(centreOf(hourBallAtThree(home))) << "; windows:";
            for (const auto& w : x.windowsOf(clock.pid())) {
                failure << ' ' << w.geometry.x() << ',' << w.geometry.y() << ' '
                        << w.geometry.width() << 'x' << w.geometry.height();
            }
            return failure;
        }
        // The key again while the menu stays open: a window manager busy with the focus may
        // still hold the keyboard as the menu opens.
        int polls = 0;
        if (!tests::waitUntil([&] {
                if (polls++ % 20 == 0 && !e2e::key(QString::fromLatin1(key))) {
                    return false;
                }
                return otherWindowsOfTheClock().empty();
            })) {
            return ::testing::AssertionFailure() << "the menu did not close; " << keyboardHolder();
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

// The balls stand exactly where the clock puts them, in no taskbar or pager of the window
// manager's, and both clocks stay on the screen on the second workspace.
TEST_P(EachWindowManager, TheClocksStandExactlyInNoTaskbarAndOnEveryWorkspace) {
    startClock();
    // A window manager seen lifting the balls over its own windows gets them as managed
    // windows instead, shown again once. The second ball, cut here, waits out of sight, unmapped
    // where it is managed.
    EXPECT_TRUE(tests::waitUntil([&] { return numeralsInPlace() && ballWindows().size() >= 14; }))
        << numeralsInPlace().message() << ", " << ballWindows().size() << " balls shown";
    const auto balls = ballWindows();

    pendulum.writeConfigFile(kLomarIni, "[Setting]\nFormX=\" 1500\"\nFormY=\" 3000\"\n");
    pendulum.start();
    unsigned long pendulumWindow = 0;
    ASSERT_TRUE(tests::waitUntil([&] {
        const auto windows = x.windowsOf(pendulum.pid());
        pendulumWindow = windows.size() == 1 ? windows.front().id : 0;
        return pendulumWindow != 0;
    })) << "the pendulum clock shows no window";

    // A window manager that lets no unmanaged window stay below its own gets managed balls:
    // listed, but kept out of its taskbar and pager (and so out of its switcher). One that lists
    // unmanaged windows among its clients too finds the same states on them.
    const auto skipsTaskbarAndPager = [&](unsigned long ball) {
        const QStringList states = x.atomsOf(ball, "_NET_WM_STATE");
        return states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) &&
               states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"));
    };
    std::vector<unsigned long> inTaskbar;
    EXPECT_TRUE(tests::waitUntil([&] {
        const auto clients = x.rootList("_NET_CLIENT_LIST");
        const auto stacking = x.rootList("_NET_CLIENT_LIST_STACKING");
        const auto listed = [&](unsigned long ball) {
            return std::count(clients.begin(), clients.end(), ball) != 0 ||
                   std::count(stacking.begin(), stacking.end(), ball) != 0;
        };
        inTaskbar.clear();
        for (const unsigned long ball : balls) {
            // A managed ball out of sight is withdrawn.
            if (x.viewable(ball) && (!x.overrideRedirect(ball) || listed(ball)) &&
                !skipsTaskbarAndPager(ball)) {
                inTaskbar.push_back(ball);
            }
        }
        return inTaskbar.empty();
    })) << inTaskbar.size()
        << " balls listed for the taskbar and pager, the first with states: "
        << (inTaskbar.empty()
                ? std::string()
                : x.atomsOf(inTaskbar.front(), "_NET_WM_STATE").join(u' ').toStdString());
    const auto oldList = x.rootList("_WIN_CLIENT_LIST");
    for (const unsigned long ball : balls) {
        EXPECT_TRUE(!x.overrideRedirect(ball) ||
                    std::count(oldList.begin(), oldList.end(), ball) == 0)
            << "an unmanaged ball is listed in _WIN_CLIENT_LIST";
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
    EXPECT_TRUE(tests::waitUntil([&] { return numeralsInPlace() && ballWindows().size() >= 14; }))
        << numeralsInPlace().message() << ", " << ballWindows().size() << " balls shown";
    EXPECT_EQ(x.windowsOf(pendulum.pid()).size(), 1u) << "the pendulum clock is not shown";
    // A window manager may keep the windows of another workspace mapped, but hidden.
    EXPECT_FALSE(
        x.atomsOf(pendulumWindow, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN")))
        << "the pendulum clock is hidden on the second workspace";
}

// In the topmost band the balls come back above other windows that are raised; outside it every
// window a user opens, clicks or raises covers them, and switching the band off takes effect at
// once. Always above the desktop window.
TEST_P(EachWindowManager, AlwaysOnTopSwitchesOnAndOffAgainstOtherWindows) {
    const auto expectBallsBelow = [&](const OtherWindow& window, const char* what) {
        EXPECT_TRUE(tests::waitUntil([&] { return ballsBelow(window.id()); }))
            << what << ": " << levels(window.id());
    };
    const auto expectBallsAbove = [&](const OtherWindow& window, const char* what) {
        EXPECT_TRUE(tests::waitUntil([&] { return ballsAbove(window.id()); }))
            << what << ": " << levels(window.id());
    };
    startClock();
    EXPECT_TRUE(ballsAboveTheDesktopWindow()) << "at the start";
    // Over the left half of the clock, clear of the hour ball at three o'clock.
    const QRect box(numeralAt(home, 9).x() - 100, numeralAt(home, 12).y() - 50, 140, 200);
    OtherWindow first(x, box, GetParam().tiling);
    OtherWindow second(x, box.translated(-60, 40), GetParam().tiling);
    ASSERT_TRUE(tests::waitUntil([&] { return x.viewable(first.id()) && x.viewable(second.id()); }))
        << "the other windows were not shown";
    expectBallsBelow(second, "outside the band, the window opened last is not above the balls");
    expectBallsBelow(first, "outside the band, the window opened first is not above the balls");
    ASSERT_TRUE(e2e::click(first.inside(second)));
    expectBallsBelow(first, "outside the band, the clicked window is not above the balls");
    ASSERT_TRUE(raise(second.id(), first.id())) << "the second window was not raised";
    expectBallsBelow(second, "outside the band, the raised window is not above the balls");
    EXPECT_TRUE(ballsAboveTheDesktopWindow()) << "with windows open";

    ASSERT_TRUE(menuKey("n"));
    expectBallsAbove(first, "in the band, the balls do not rise above the first window");
    expectBallsAbove(second, "in the band, the balls do not rise above the second window");
    ASSERT_TRUE(raise(first.id(), second.id())) << "the first window was not raised";
    expectBallsAbove(first, "in the band, the balls do not come back above the raised window");

    // The clock's own settings dialog opens above its balls, which would cover its controls.
    ASSERT_TRUE(e2e::click(centreOf(hourBallAtThree(home)), 3));
    ASSERT_TRUE(tests::waitUntil([&] { return !otherWindowsOfTheClock().empty(); }))
        << "the menu did not open";
    ASSERT_TRUE(e2e::key(QStringLiteral("m")));
    std::optional<unsigned long> dialog;
    ASSERT_TRUE(tests::waitUntil([&] {
        for (const auto& w : otherWindowsOfTheClock()) {
            // The dialog itself, not the unmanaged picture of its opening that stands in its
            // place until it has been shown.
            if (w.geometry.width() > 250 && w.geometry.height() > 250 &&
                !x.overrideRedirect(w.id)) {
                dialog = w.id;
            }
        }
        return dialog.has_value();
    })) << "no settings dialog";
    EXPECT_TRUE(tests::waitUntil([&] { return ballsBelow(*dialog); }))
        << "in the band, the settings dialog is not above the balls: " << levels(*dialog);
    int polls = 0;
    ASSERT_TRUE(tests::waitUntil([&] {
        if (polls++ % 20 == 0) {
            x.activate(*dialog);
            (void)e2e::key(QStringLiteral("Escape"));
        }
        return otherWindowsOfTheClock().empty();
    })) << "the settings dialog did not close";
    // The keyboard goes back to a window of the user's. Until the window manager has given it
    // back, it may hold the keyboard while the next menu opens, and the menu gets no keys.
    EXPECT_TRUE(tests::waitUntil([&] {
        const auto top = x.topLevelOf(x.focus());
        return top == x.topLevelOf(first.id()) || top == x.topLevelOf(second.id());
    })) << "the closed settings dialog left the keyboard with no window of the user's: "
        << keyboardHolder() << ", the user's " << x.topLevelOf(first.id()) << " and "
        << x.topLevelOf(second.id());

    ASSERT_TRUE(menuKey("n"));
    expectBallsBelow(first, "out of the band again, the window in front is not above the balls");
    expectBallsBelow(second, "out of the band again, the window behind is not above the balls");
    ASSERT_TRUE(e2e::click(second.inside(first)));
    expectBallsBelow(second, "out of the band again, the clicked window is not above the balls");
    EXPECT_TRUE(numeralsInPlace()) << numeralsInPlace().message();

    // A drag of the clock leaves the keyboard with the window the user was typing in.
    const auto typingInSecond = [&] {
        return x.topLevelOf(x.focus()) == x.topLevelOf(second.id());
    };
    ASSERT_TRUE(tests::waitUntil(typingInSecond)) << "the clicked window never had the focus";
    // A click on the minute ball, which takes no mouse input, leaves it there.
    const QPoint minuteNear = centreOf(pixelsOf(
        quelo::BallTopLeftTwips(home,
                                quelo::PolarOffset(quelo::HandAnglesAt(3, 0, 40).minute,
                                                   quelo::HandRadiiOf(home, 15, 15).minute),
                                375, 375)));
    std::optional<QPoint> minuteBall;
    ASSERT_TRUE(tests::waitUntil([&] {
        for (const auto& w : x.windowsOf(clock.pid())) {
            if (w.geometry.size() == QSize(25, 25) &&
                (w.geometry.center() - minuteNear).manhattanLength() < 12) {
                minuteBall = w.geometry.center();
            }
        }
        return minuteBall.has_value();
    })) << "no minute ball near "
        << minuteNear.x() << "," << minuteNear.y();
    ASSERT_TRUE(e2e::click(*minuteBall));
    EXPECT_TRUE(tests::waitUntil([&] {
        const auto active = x.rootList("_NET_ACTIVE_WINDOW");
        return !active.empty() && active.front() != 0;
    })) << "a click on the minute ball left no window active";
    EXPECT_TRUE(typingInSecond()) << "a click on the minute ball took the keyboard focus";
    const QPoint three = centreOf(numeralAt(home, 3));
    ASSERT_TRUE(e2e::dragBy(three, {30, 10}));
    EXPECT_TRUE(tests::waitUntil([&] { return hasWindowAt(numeralAt(home, 3) + QPoint(30, 10)); }))
        << "the drag did not move the clock";
    EXPECT_TRUE(typingInSecond()) << "the drag took the keyboard focus";

    const std::vector<unsigned long> frames{x.topLevelOf(first.id()), x.topLevelOf(second.id())};
    first.close();
    second.close();
    ASSERT_TRUE(tests::waitUntil([&] {
        const auto stack = x.stacking();
        return std::none_of(frames.begin(), frames.end(), [&](unsigned long frame) {
            return std::find(stack.begin(), stack.end(), frame) != stack.end() && x.viewable(frame);
        });
    })) << "the other windows did not close";
    EXPECT_TRUE(ballsAboveTheDesktopWindow()) << "after the windows closed";
}

// In the topmost band a window opened afterwards does not cover the balls, and switching the band
// on again from the menu brings them up over every window.
TEST_P(EachWindowManager, InTheBandANewWindowStaysBelowAndTheBandSwitchedOnAgainHolds) {
    startClock();
    const QRect box(numeralAt(home, 9).x() - 100, numeralAt(home, 12).y() - 50, 140, 200);
    OtherWindow before(x, box, GetParam().tiling);
    ASSERT_TRUE(tests::waitUntil([&] { return x.viewable(before.id()); }))
        << "the other window was not shown";
    EXPECT_TRUE(tests::waitUntil([&] { return ballsBelow(before.id()); }))
        << "outside the band, the window is not above the balls: " << levels(before.id());
    ASSERT_TRUE(menuKey("n"));
    EXPECT_TRUE(tests::waitUntil([&] { return ballsAbove(before.id()); }))
        << "in the band, the balls do not rise above the window: " << levels(before.id());
    OtherWindow after(x, box.translated(-60, 40), GetParam().tiling);
    ASSERT_TRUE(tests::waitUntil([&] { return x.viewable(after.id()); }))
        << "the window opened in the band was not shown";
    EXPECT_TRUE(tests::waitUntil([&] { return ballsAbove(after.id()); }))
        << "in the band, a window opened afterwards covers the balls: " << levels(after.id());

    ASSERT_TRUE(menuKey("n"));
    EXPECT_TRUE(tests::waitUntil([&] { return ballsBelow(after.id()); }))
        << "out of the band, the window in front is not above the balls: " << levels(after.id());
    ASSERT_TRUE(menuKey("n"));
    for (const OtherWindow* window : {&before, &after}) {
        EXPECT_TRUE(tests::waitUntil([&] { return ballsAbove(window->id()); }))
            << "in the band again, the balls do not rise above a window: " << levels(window->id());
    }
}

// A clock dragged up towards the top of the screen stays round: where the window manager keeps the
// balls it manages out of a panel there, the clock stops at the panel's edge as one piece; where
// the balls are not managed, it goes over the panel. Started again, it comes back round at the
// same place; a start from a place that reaches into the panel shows it round too, and no start
// rewrites the place stored.
TEST_P(EachWindowManager, AClockDraggedTowardsTheTopPanelStaysRound) {
    startClock();
    ASSERT_TRUE(tests::waitUntil([&] { return numeralsInPlace() && ballWindows().size() >= 14; }))
        << numeralsInPlace().message();
    // Numeral 6 taken up until numeral 12 would stand 5 pixels below the top of the screen;
    // taken again where the clock stayed round where it was: a window manager that learns to
    // manage the balls shows them again soon after the start, which ends a drag begun before.
    const QPoint by(0, 5 - numeralAt(home, 12).y());
    std::optional<QPoint> offset;
    int polls = 0;
    const auto movedRound = [&] {
        offset = ringOffset();
        if (offset == QPoint(0, 0) && polls++ % 20 == 0 &&
            !e2e::dragBy(centreOf(numeralAt(home, 6)), by)) {
            return false;
        }
        return offset && *offset != QPoint(0, 0) && managedBallsInTheWorkArea();
    };
    ASSERT_TRUE(tests::waitUntil(movedRound))
        << "the ring is not round after the drag, or not in the work area: " << describe();
    EXPECT_EQ(offset->x(), 0);
    EXPECT_LE(offset->y(), by.y() / 2) << "the clock did not go up";
    const auto balls = ballWindows();
    if (std::all_of(balls.begin(), balls.end(), [&](auto b) { return x.overrideRedirect(b); })) {
        EXPECT_EQ(*offset, by) << "balls no window manager moves did not go where they were put";
    }
    const QPoint stored = storedCentre();
    EXPECT_EQ(stored.x(), home.FormX);
    EXPECT_LE(std::abs(stored.y() - (home.FormY + offset->y() * 15)), 15)
        << "the drag stored another place than where the clock stands";
    home = clockAt(stored.x(), stored.y());
    const bool managed =
        std::none_of(balls.begin(), balls.end(), [&](auto b) { return x.overrideRedirect(b); });

    const auto quitKeepingThePlace = [&](QPoint place, const char* when) {
        ASSERT_TRUE(menuKey("e")) << when;
        ASSERT_EQ(clock.waitForExit(), 0) << when;
        EXPECT_EQ(storedCentre(), place) << when << ": the place was rewritten";
    };
    // Once the balls are shown as they were before, managed or not, and the ring is round.
    const auto shownRound = [&] {
        const auto shown = ballWindows();
        offset = ringOffset();
        return offset && shown.size() >= 14 &&
               std::none_of(shown.begin(), shown.end(),
                            [&](auto b) { return x.overrideRedirect(b) == managed; }) &&
               managedBallsInTheWorkArea();
    };
    quitKeepingThePlace(stored, "quit after the drag");
    if (HasFatalFailure()) {
        return;
    }
    clock.start(threeOClock());
    EXPECT_TRUE(tests::waitUntil([&] { return shownRound() && offset == QPoint(0, 0); }))
        << "started again, the ring is not round where it was left:" << describe();
    quitKeepingThePlace(stored, "quit after the start");
    if (HasFatalFailure()) {
        return;
    }

    // Started from a stored place that reaches into the panel: shown round, and the place stays.
    const QPoint intoThePanel(home.FormX, home.FormY - (numeralAt(home, 12).y() - 5) * 15);
    clock.writeConfigFile(kQueloIni, QStringLiteral("[Setting]\nCut4=-1\nFormX=\" %1\"\n"
                                                    "FormY=\" %2\"\nTopMost=0\n")
                                         .arg(intoThePanel.x())
                                         .arg(intoThePanel.y())
                                         .toLatin1());
    home = clockAt(intoThePanel.x(), intoThePanel.y());
    clock.start(threeOClock());
    ASSERT_TRUE(tests::waitUntil(shownRound))
        << "started from a place in the panel, the ring is not round:" << describe();
    EXPECT_EQ(offset->x(), 0);
    if (!managed) {
        EXPECT_EQ(*offset, QPoint(0, 0)) << "balls no window manager moves were moved";
    }
    home.FormY += offset->y() * 15;
    quitKeepingThePlace(intoThePanel, "quit after a start from a place in the panel");
}

// The stage covers the whole monitor, panels included, above the real balls and every other
// window.
TEST_P(EachWindowManager, TheStageCoversTheWholeMonitorAboveEverything) {
    startClock(true);
    // The pendulum clock beside it, which a window manager could give the focus to as the stage
    // closes.
    pendulum.writeConfigFile(kLomarIni, "[Setting]\nFormX=\" 1500\"\nFormY=\" 3000\"\n");
    pendulum.start();
    ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(pendulum.pid()).size() == 1; }))
        << "the pendulum clock shows no window";
    // Started by the user, it takes the keyboard. It asks for it once its window is first shown,
    // which a loaded machine may answer only after the window the user types in below has had it:
    // the pendulum swinging tells that the clock has got that far.
    const e2e::TopWindow pendulumWindow = x.windowsOf(pendulum.pid()).front();
    const QRect inside(QPoint(0, 0), x.geometryOf(pendulumWindow.id).size());
    const QImage firstSeen = x.grabWindow(pendulumWindow.id, inside);
    EXPECT_TRUE(tests::waitUntil([&] {
        return x.grabWindow(pendulumWindow.id, inside) != firstSeen;
    })) << "the pendulum clock does not swing";
    EXPECT_TRUE(tests::waitUntil([&] {
        const auto shown = x.windowsOf(pendulum.pid());
        return !shown.empty() && x.topLevelOf(x.focus()) == x.topLevelOf(shown.front().id);
    })) << "the pendulum clock did not take the keyboard at its start: "
        << keyboardHolder();
    const QSize screen = x.screenSize();
    // A window the user types in, clear of the clock; the show leaves the keyboard with it.
    OtherWindow typing(x, QRect(numeralAt(home, 9).x() - 300, numeralAt(home, 12).y(), 160, 120),
                       GetParam().tiling);
    const auto typingInIt = [&] { return x.topLevelOf(x.focus()) == x.topLevelOf(typing.id()); };
    int polls = 0;
    ASSERT_TRUE(tests::waitUntil([&] {
        if (polls++ % 20 == 0 && x.viewable(typing.id())) {
            x.activate(typing.id());
        }
        return typingInIt();
    })) << "the other window never had the focus";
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
    // Some window managers list unmanaged windows, the stage among them, as clients.
    for (const unsigned long client : x.rootList("_NET_CLIENT_LIST")) {
        if (x.viewable(x.topLevelOf(client)) && !x.overrideRedirect(client)) {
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
    EXPECT_TRUE(tests::waitUntil(typingInIt))
        << "after the show the keyboard is not back with the window it was in: "
        << keyboardHolder();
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

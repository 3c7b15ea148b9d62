// SPDX-License-Identifier: MIT
#include "queloclock/face/ring_geometry.h"
#include "tests/e2e/clock_places.h"
#include "tests/e2e/program.h"
#include "tests/e2e/two_monitor_server.h"
#include "tests/e2e/x_display.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

// Two monitors side by side on one X screen of 2048 x 768, the left one primary.
const QRect kPrimary(0, 0, 1024, 768);
// The seam at pixel 1024 is 15360 twips, at 15 twips to the pixel. The middle of this monitor is
// pixel (1536, 384), or (23040, 5760) twips, the place several tests write into the settings.
const QRect kSecond(1024, 0, 1024, 768);
// In twips this is 1470 x 2355, the numbers used wherever the window's middle place is worked out.
const QSize kPendulumWindow(98, 157);

using e2e::clockAt;
using e2e::numeralAt;
using e2e::pixelsOf;

// A ball is 25 pixels wide, so offset 12 is its middle pixel, with 12 pixels on either side.
QPoint centreOf(QPoint ballTopLeft) {
    return ballTopLeft + QPoint(12, 12);
}

// A fixed time puts the hands in known places; only the date follows the day of the run.
QString threeOClock() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 03:00:20");
}

// Numbers are written as the settings store them, quoted and with a space in the sign's column:
// 7680 becomes FormX=" 7680". The extra text is added as it stands, so each of its lines has to
// bring its own quotes and line end.
QByteArray placeIni(int formX, int formY, const char* more = "") {
    return QStringLiteral("[Setting]\nFormX=\" %1\"\nFormY=\" %2\"\n%3")
        .arg(formX)
        .arg(formY)
        .arg(QString::fromLatin1(more))
        .toLatin1();
}

// One X server serves all tests of this fixture, so none of them may change its monitors. The
// connection x is made anew for each test and goes with the fixture object, before the server is
// ended.
class TwoMonitors : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<e2e::TwoMonitorServer>(std::vector<QRect>{kPrimary, kSecond});
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the bodies can use x without
        // checking it.
        ASSERT_TRUE(server_->ready()) << "an Xvfb split into two monitors with xrandr";
        x = std::make_unique<e2e::XDisplay>();
        ASSERT_TRUE(x->isOpen());
    }

    // Place and size both have to match exactly. Whether the window is viewable is not asked; the
    // other fixture below does look at that.
    bool hasWindowAt(const e2e::Program& program, const QRect& geometry) const {
        const auto windows = x->windowsOf(program.pid());
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& w) { return w.geometry == geometry; });
    }

    ::testing::AssertionResult numeralsOf(const e2e::Program& clock,
                                          const quelo::ClockSettings& s) const {
        // The search stops at the first numeral that is not in place and names it. The result
        // converts to bool only explicitly, which is why the waits wrap the call in bool().
        for (int k = 1; k <= 12; ++k) {
            const QRect ball(numeralAt(s, k), QSize(25, 25));
            if (!hasWindowAt(clock, ball)) {
                return ::testing::AssertionFailure()
                       << "numeral " << k << " not at " << ball.x() << "," << ball.y();
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The window is recognised by its size, because its place is what the callers want to learn.
    // No window of that size within the wait gives an empty result, so callers assert it before
    // use.
    std::optional<QRect> pendulumWindow(const e2e::Program& clock) const {
        std::optional<QRect> found;
        const bool shown = tests::waitUntil([&] {
            for (const auto& w : x->windowsOf(clock.pid())) {
                if (w.geometry.size() == kPendulumWindow) {
                    found = w.geometry;
                }
            }
            return found.has_value();
        });
        return shown ? found : std::nullopt;
    }

    static std::unique_ptr<e2e::TwoMonitorServer> server_;
    std::unique_ptr<e2e::XDisplay> x;
};

// A static member that is only declared in the class needs this one definition outside it.
std::unique_ptr<e2e::TwoMonitorServer> TwoMonitors::server_;

TEST_F(TwoMonitors, TheBallClockKeepsAPlaceOnAnyMonitorAndComesBackFromNone) {
    // The form values are twips as written to the settings; the expected clock says where the
    // numerals have to stand, which differs from them only when the place was on no monitor.
    struct Case {
        const char* name;
        int formX, formY;
        quelo::ClockSettings expected;
    };
    // For the ball clock the stored place is its centre. 15360 twips is pixel 1024, so that ring
    // lies half on each monitor and has to be left there. The last case ends at (7680, 5760)
    // twips, pixel (512, 384), the middle of the primary.
    const Case cases[] = {
        {"on the second monitor", 23040, 5760, clockAt(23040, 5760)},
        {"across the seam", 15360, 3000, clockAt(15360, 3000)},
        // 40000 twips is 2667 pixels: right of both monitors, as after unplugging a third.
        {"on no monitor", 40000, 5760, clockAt(7680, 5760)},
    };
    for (const Case& c : cases) {
        e2e::Program clock(QStringLiteral("queloclock"));
        clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                              placeIni(c.formX, c.formY));
        clock.start(threeOClock());
        // The message looks the numerals up again, but streamed text is evaluated only when the
        // check has failed.
        EXPECT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(clock, c.expected)); }))
            << c.name << ": " << numeralsOf(clock, c.expected).message();
    }
}

TEST_F(TwoMonitors, DraggingTheBallClockCrossesOntoTheSecondMonitorAndStopsAtItsFarEdge) {
    e2e::Program clock(QStringLiteral("queloclock"));
    const auto home = clockAt(12000, 5760); // 800 pixels across, on the primary
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                          placeIni(home.FormX, home.FormY, "Cut4=-1\n"));
    clock.start(threeOClock());
    ASSERT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(clock, home)); }));

    // 400 pixels right: numeral 3 ends wholly on the second monitor, not held at the seam.
    ASSERT_TRUE(e2e::dragBy(centreOf(numeralAt(home, 3)), {400, 0}));
    // The drag of 400 pixels is 6000 twips, so the centre goes from 12000 to 18000 and all twelve
    // numerals have to follow, not just the one that was held.
    const auto moved = clockAt(18000, 5760);
    EXPECT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(clock, moved)); }))
        << numeralsOf(clock, moved).message();

    // Past the far edge of the second monitor the numeral stops flush with it.
    const QPoint three = numeralAt(moved, 3);
    // The pointer goes to column 2047, the last one. A ball still centred under it would begin at
    // 2035 and reach past the edge, so it has to be held at 2048 - 25 = 2023.
    ASSERT_TRUE(e2e::dragBy(centreOf(three), {2047 - centreOf(three).x(), 0}));
    EXPECT_TRUE(tests::waitUntil([&] {
        return hasWindowAt(clock, QRect(QPoint(2048 - 25, three.y()), QSize(25, 25)));
    })) << "numeral 3 not flush with the second monitor's right edge";
}

TEST_F(TwoMonitors, TheStageCoversTheClocksMonitorAndPhotographsIt) {
    e2e::Program clock(QStringLiteral("queloclock"));
    const auto onSecond = clockAt(23040, 5760); // the middle of the second monitor
    // The stage's background: none of the desktop's colours.
    const QRgb background = qRgb(0x20, 0x40, 0x80);
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                          placeIni(onSecond.FormX, onSecond.FormY,
                                   "Cut4=-1\nM_Loop=\" 5\"\nM_Color_B=\" 8405024\"\n"));
    clock.start(threeOClock());
    ASSERT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(clock, onSecond)); }));
    // A white mark at the clock's centre, where the iris closes last.
    const QPoint centre = kSecond.center();
    x->showDialog(QRect(centre - QPoint(10, 10), QSize(20, 20)));

    ASSERT_TRUE(e2e::click(centreOf(numeralAt(onSecond, 7)), 3));
    EXPECT_TRUE(tests::waitUntil([&] { return hasWindowAt(clock, kSecond); }))
        << "no stage over the second monitor";
    EXPECT_FALSE(hasWindowAt(clock, kPrimary));

    // The photograph is the second monitor's: while the iris closes, its disc round the clock
    // shows the mark, and the monitor's corner is the stage's background.
    EXPECT_TRUE(tests::waitUntil([&] {
        return x->grab(QRect(kSecond.topLeft() + QPoint(4, 4), QSize(1, 1))).pixel(0, 0) ==
                   background &&
               x->grab(QRect(centre, QSize(1, 1))).pixel(0, 0) == qRgb(255, 255, 255);
    })) << "the iris showed no photograph of the second monitor";
}

// At two device pixels to the pixel the primary monitor is 512 x 384 pixels; the version window
// covers it with its photograph at full resolution, so that nothing moves under the title.
TEST_F(TwoMonitors, AtTwiceTheDevicePixelsTheVersionWindowShowsTheMonitorAsItWas) {
    e2e::Program clock(QStringLiteral("queloclock"));
    clock.setEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    const auto home = clockAt(1500, 1200); // (100, 80) pixels, above the title lines
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                          placeIni(home.FormX, home.FormY, "Cut4=-1\n"));
    clock.start(threeOClock());
    // Device pixels: twice the pixel places.
    const auto ballBox = [&](int k) { return QRect(numeralAt(home, k) * 2, QSize(50, 50)); };
    // The hour ball stands 425 twips straight to the right of the centre at three o'clock and is
    // 375 twips, or 25 pixels, wide. Doubling turns the pixel place into device pixels, where the
    // ball measures 50.
    const auto hourBallAtThree = pixelsOf(quelo::BallTopLeftTwips(home, {425, 0}, 375, 375)) * 2;
    ASSERT_TRUE(tests::waitUntil([&] {
        return hasWindowAt(clock, QRect(hourBallAtThree, QSize(50, 50)));
    })) << "no hour ball at three o'clock, at "
        << hourBallAtThree.x() << "," << hourBallAtThree.y() << "; windows: " << [&] {
               // Called on the spot, the lambda lists the clock's windows for the message, and it
               // runs only if the wait has failed.
               std::string list;
               for (const auto& w : x->windowsOf(clock.pid())) {
                   list += std::to_string(w.geometry.x()) + "," + std::to_string(w.geometry.y()) +
                           " " + std::to_string(w.geometry.width()) + " ";
               }
               return list;
           }();
    const int numerals[] = {9, 10, 11, 12, 1};
    std::vector<QImage> before;
    // A ball can be on the screen before it is painted, so a black middle pixel means that it is
    // too early. All five are grabbed again on every poll, and the pictures kept come from one
    // pass.
    ASSERT_TRUE(tests::waitUntil([&] {
        before.clear();
        for (int k : numerals) {
            before.push_back(x->grab(ballBox(k)));
        }
        return std::all_of(before.begin(), before.end(),
                           [](const QImage& box) { return box.pixel(25, 25) != qRgb(0, 0, 0); });
    }));
    // The box leaves 300 device pixels free on every side of the 1024 x 768 monitor. Its picture
    // is taken before anything opens, so that a later difference shows the title being written.
    const QRect title(300, 300, 424, 168);
    const QImage titleBefore = x->grab(title);

    // The menu is noticed by the number of windows growing, so the count has to be taken before
    // the click. The key goes out only once the menu is there to receive it.
    const std::size_t windows = x->windowsOf(clock.pid()).size();
    ASSERT_TRUE(e2e::click(hourBallAtThree + QPoint(25, 25), 3));
    ASSERT_TRUE(tests::waitUntil([&] { return x->windowsOf(clock.pid()).size() > windows; }))
        << "the menu did not open";
    ASSERT_TRUE(e2e::xdotool({QStringLiteral("key"), QStringLiteral("v")}));
    ASSERT_TRUE(tests::waitUntil([&] { return hasWindowAt(clock, kPrimary); }))
        << "no version window over the primary monitor's 1024 x 768 device pixels";
    // Waiting for the title makes sure that the version window has been painted; compared too
    // early, the numerals could still be the clock's own balls and match for that reason.
    ASSERT_TRUE(tests::waitUntil([&] { return x->grab(title) != titleBefore; }))
        << "no title was written";
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_TRUE(x->grab(ballBox(numerals[i])) == before[i])
            << "numeral " << numerals[i] << " differs under the version window";
    }
}

TEST_F(TwoMonitors, ThePendulumClockKeepsAPlaceOnAnyMonitorAndComesBackFromNone) {
    const QString ini = QStringLiteral("Lomar_Clock/Lomar_Clock.ini");
    // The stored place of the pendulum clock is its window's top left corner, not its centre, so
    // the expected point is a corner too.
    struct Case {
        const char* name;
        int formX, formY;
        QPoint expected;
    };
    // The primary's middle: (15360 - 1470) / 2 and (11520 - 2355) / 2, to even, in pixels.
    const QPoint middle(463, 305);
    // 22500 twips is pixel 1500, on the second monitor; 31000 is about 2067, right of both. For
    // the middle, the height gives 4582.5 twips, which goes to the even 4582 and then to pixel
    // 305.
    const Case cases[] = {
        {"on the second monitor", 22500, 3000, QPoint(1500, 200)},
        {"on no monitor", 31000, 3000, middle},
    };
    for (const Case& c : cases) {
        e2e::Program clock(QStringLiteral("lomarclock"));
        clock.writeConfigFile(ini, placeIni(c.formX, c.formY));
        clock.start();
        const auto window = pendulumWindow(clock);
        ASSERT_TRUE(window) << c.name;
        EXPECT_EQ(window->topLeft(), c.expected) << c.name;
    }

    // Dragged from the primary across the seam it stays there; past the far edge it stops
    // flush with it.
    e2e::Program clock(QStringLiteral("lomarclock"));
    // 12000 and 3000 twips put the window at (800, 200), wholly on the primary, as it ends at
    // column 897.
    clock.writeConfigFile(ini, placeIni(12000, 3000));
    clock.start();
    const auto start = pendulumWindow(clock);
    ASSERT_TRUE(start);
    const QPoint grip = start->topLeft() + QPoint(49, 49); // on the dial
    ASSERT_TRUE(e2e::dragBy(grip, {300, 0}));
    EXPECT_TRUE(tests::waitUntil([&] {
        return hasWindowAt(clock, QRect(start->topLeft() + QPoint(300, 0), kPendulumWindow));
    }));
    // The grip has moved from column 849 to 1149, and the pointer now goes on to 2047, which is
    // 898 further. Unhindered, the window would begin at 1998; flush with the edge it begins at
    // 2048 - 98 = 1950.
    ASSERT_TRUE(e2e::dragBy(grip + QPoint(300, 0), {2047 - grip.x() - 300, 0}));
    EXPECT_TRUE(tests::waitUntil(
        [&] { return hasWindowAt(clock, QRect(QPoint(2048 - 98, start->y()), kPendulumWindow)); }));
}

// One monitor of 1920 x 1080 that the test changes to 800 x 600 with RandR while the clocks run,
// as when a large monitor is swapped for a small one.
class ShrinkingScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests change this server's screen, so each of them gets a new one instead of sharing
        // it.
        server_ =
            std::make_unique<e2e::TwoMonitorServer>(std::vector<QRect>{QRect(0, 0, 1920, 1080)});
        ASSERT_TRUE(server_->ready()) << "an Xvfb of one 1920 x 1080 monitor";
        x = std::make_unique<e2e::XDisplay>();
        ASSERT_TRUE(x->isOpen());
    }
    void TearDown() override {
        // The connection is closed before the server it belongs to is ended.
        x.reset();
        server_.reset();
    }

    std::vector<QRect> geometriesOf(const e2e::Program& program) const {
        std::vector<QRect> found;
        const auto viewable = x->viewableWindowsOf(program.pid());
        for (const auto& w : x->windowsOf(program.pid())) {
            // Only windows that can be seen count here. A window that was hidden but kept its
            // geometry would otherwise pass for a numeral still shown or a stage still open.
            if (std::find(viewable.begin(), viewable.end(), w.id) != viewable.end()) {
                found.push_back(w.geometry);
            }
        }
        return found;
    }

    ::testing::AssertionResult numeralsOf(const e2e::Program& clock,
                                          const quelo::ClockSettings& s) const {
        // All twelve numerals are looked for in one list, so they have to be in place at the same
        // moment.
        const auto shown = geometriesOf(clock);
        for (int k = 1; k <= 12; ++k) {
            const QRect ball(numeralAt(s, k), QSize(25, 25));
            if (std::find(shown.begin(), shown.end(), ball) == shown.end()) {
                return ::testing::AssertionFailure()
                       << "numeral " << k << " not shown at " << ball.x() << "," << ball.y();
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<e2e::TwoMonitorServer> server_;
    std::unique_ptr<e2e::XDisplay> x;
};

// Bottom right of the large monitor: wholly outside 800 x 600.
const auto kFarCorner = clockAt(1700 * 15, 900 * 15);
// The middle of 800 x 600 in twips.
const auto kSmallMiddle = clockAt(400 * 15, 300 * 15);

TEST_F(ShrinkingScreen, TheBallClockLeftOnNoMonitorComesBackToTheMiddle) {
    e2e::Program clock(QStringLiteral("queloclock"));
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                          placeIni(kFarCorner.FormX, kFarCorner.FormY, "Cut4=-1\n"));
    clock.start(threeOClock());
    ASSERT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(clock, kFarCorner)); }))
        << numeralsOf(clock, kFarCorner).message();

    ASSERT_TRUE(server_->changeScreenTo(QSize(800, 600)));
    EXPECT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(clock, kSmallMiddle)); }))
        << numeralsOf(clock, kSmallMiddle).message();
    EXPECT_TRUE(clock.running());
}

TEST_F(ShrinkingScreen, AShowOpenWhenTheScreenChangesEndsAndItsStageCloses) {
    e2e::Program clock(QStringLiteral("queloclock"));
    // The longest show the dialog offers, so that only a stop ends it within the wait.
    clock.writeConfigFile(
        QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
        placeIni(kFarCorner.FormX, kFarCorner.FormY, "Cut4=-1\nM_Loop=\" 50\"\n"));
    clock.start(threeOClock());
    ASSERT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(clock, kFarCorner)); }));
    const QRect whole(0, 0, 1920, 1080);
    const auto stageShown = [&] {
        const auto shown = geometriesOf(clock);
        return std::find(shown.begin(), shown.end(), whole) != shown.end();
    };
    ASSERT_TRUE(e2e::click(centreOf(numeralAt(kFarCorner, 7)), 3));
    ASSERT_TRUE(tests::waitUntil(stageShown)) << "no stage over the monitor";
    // Into the show: past the iris.
    tests::runEventsFor(1500ms);
    ASSERT_TRUE(stageShown()) << "the show ended by itself";

    ASSERT_TRUE(server_->changeScreenTo(QSize(800, 600)));
    EXPECT_TRUE(tests::waitUntil([&] { return !stageShown(); }))
        << "the stage still covers a monitor that is no longer there";
    EXPECT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(clock, kSmallMiddle)); }))
        << numeralsOf(clock, kSmallMiddle).message();
    EXPECT_TRUE(clock.running());
}

TEST_F(ShrinkingScreen, ThePendulumClockLeftOnNoMonitorComesBackToTheMiddle) {
    e2e::Program clock(QStringLiteral("lomarclock"));
    clock.writeConfigFile(QStringLiteral("Lomar_Clock/Lomar_Clock.ini"),
                          placeIni(1700 * 15, 900 * 15));
    clock.start();
    const auto pendulumAt = [&](QPoint topLeft) {
        const auto shown = geometriesOf(clock);
        return std::find(shown.begin(), shown.end(), QRect(topLeft, kPendulumWindow)) !=
               shown.end();
    };
    ASSERT_TRUE(tests::waitUntil([&] { return pendulumAt(QPoint(1700, 900)); }));

    ASSERT_TRUE(server_->changeScreenTo(QSize(800, 600)));
    // (12000 - 1470) / 2 and (9000 - 2355) / 2 twips, to even, in pixels.
    EXPECT_TRUE(tests::waitUntil([&] { return pendulumAt(QPoint(351, 221)); }))
        << "the pendulum clock is not in the middle of the new screen";
    EXPECT_TRUE(clock.running());
}

// The second of two monitors unplugged while both clocks stand on it.
TEST(UnpluggedMonitor, ClocksOnItComeBackToThePrimarysMiddle) {
    e2e::TwoMonitorServer server({kPrimary, kSecond});
    ASSERT_TRUE(server.ready()) << "an Xvfb split into two monitors with xrandr";
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    const auto shownAt = [&](const e2e::Program& program, const QRect& geometry) {
        const auto windows = x.windowsOf(program.pid());
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& w) { return w.geometry == geometry; });
    };
    e2e::Program balls(QStringLiteral("queloclock"));
    const auto onSecond = clockAt(23040, 5760);
    balls.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                          placeIni(onSecond.FormX, onSecond.FormY, "Cut4=-1\n"));
    balls.start(threeOClock());
    e2e::Program pendulum(QStringLiteral("lomarclock"));
    pendulum.writeConfigFile(QStringLiteral("Lomar_Clock/Lomar_Clock.ini"), placeIni(22500, 3000));
    pendulum.start();
    const QRect twelve(numeralAt(onSecond, 12), QSize(25, 25));
    ASSERT_TRUE(tests::waitUntil([&] {
        return shownAt(balls, twelve) &&
               shownAt(pendulum, QRect(QPoint(1500, 200), kPendulumWindow));
    }));

    ASSERT_TRUE(server.unplugLastMonitor());
    const auto middle = clockAt(7680, 5760);
    // The primary's middle: (15360 - 1470) / 2 and (11520 - 2355) / 2, to even, in pixels.
    EXPECT_TRUE(tests::waitUntil([&] {
        return shownAt(balls, QRect(numeralAt(middle, 12), QSize(25, 25)));
    })) << "the ball clock is not back on the primary monitor";
    EXPECT_TRUE(tests::waitUntil([&] {
        return shownAt(pendulum, QRect(QPoint(463, 305), kPendulumWindow));
    })) << "the pendulum clock is not back on the primary monitor";
}

// A ball clock near the left edge of the second monitor, within a ball and a half of the primary
// but with no ball on it once the second monitor is unplugged, comes back to the primary's
// middle; so does one started later with that place stored.
TEST(UnpluggedMonitor, ABallClockLeftWithNoBallOnTheOtherMonitorComesBack) {
    e2e::TwoMonitorServer server({kPrimary, kSecond});
    ASSERT_TRUE(server.ready()) << "an Xvfb split into two monitors with xrandr";
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    const auto shownAt = [&](const e2e::Program& program, const quelo::ClockSettings& s) {
        const auto windows = x.windowsOf(program.pid());
        return std::any_of(windows.begin(), windows.end(), [&](const auto& w) {
            return w.geometry == QRect(numeralAt(s, 12), QSize(25, 25));
        });
    };
    // 80 pixels right of the seam: numeral 9 stands 27 pixels inside the second monitor.
    const auto nearTheSeam = clockAt((1024 + 80) * 15, 5760);
    const QByteArray ini = placeIni(nearTheSeam.FormX, nearTheSeam.FormY, "Cut4=-1\n");
    e2e::Program balls(QStringLiteral("queloclock"));
    balls.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"), ini);
    balls.start(threeOClock());
    ASSERT_TRUE(tests::waitUntil([&] { return shownAt(balls, nearTheSeam); }));

    ASSERT_TRUE(server.unplugLastMonitor());
    const auto middle = clockAt(7680, 5760);
    EXPECT_TRUE(tests::waitUntil([&] { return shownAt(balls, middle); }))
        << "the ball clock is not back on the primary monitor";

    e2e::Program restarted(QStringLiteral("queloclock"));
    restarted.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"), ini);
    balls.stop();
    restarted.start(threeOClock());
    EXPECT_TRUE(tests::waitUntil([&] { return shownAt(restarted, middle); }))
        << "started with the place stored, the ball clock is not on the primary monitor";
}

// What a person set is kept as they set it: the X server ending under the clocks (a session
// that crashes) loses neither a dragged place nor an always-on-top choice.
TEST(LostXServer, EachClockHasKeptItsDraggedPlaceAndItsAlwaysOnTopChoice) {
    struct Case {
        const char* name;
        const char* program;
        const char* iniPath;
        QByteArray ini;
        // The window under the pointer before the drag and the drag; the window's place after it.
        QPoint grip, by;
        QRect moved;
        // The window whose right click opens the menu once the clock has moved.
        QRect menuWindow;
        QString formX, formY;
    };
    const auto home = clockAt(7680, 5760);
    const auto dragged = clockAt(7980, 5910); // numeral 5 moved by (20, 10) pixels
    const QPoint hourBall = pixelsOf(quelo::BallTopLeftTwips(dragged, {425, 0}, 375, 375));
    const Case cases[] = {
        {"the ball clock",
         "queloclock",
         "Quelo_Clock/Quelo_Clock.ini",
         placeIni(home.FormX, home.FormY, "Cut4=-1\n"),
         centreOf(numeralAt(home, 5)),
         {20, 10},
         QRect(numeralAt(dragged, 5), QSize(25, 25)),
         QRect(hourBall, QSize(25, 25)),
         QStringLiteral(" 7980"),
         QStringLiteral(" 5910")},
        {"the pendulum clock",
         "lomarclock",
         "Lomar_Clock/Lomar_Clock.ini",
         placeIni(1500, 3000),
         QPoint(100, 200) + QPoint(48, 48),
         {120, 60},
         QRect(QPoint(220, 260), kPendulumWindow),
         QRect(QPoint(220, 260), kPendulumWindow),
         QStringLiteral(" 3300"),
         QStringLiteral(" 3900")},
    };
    for (const Case& c : cases) {
        auto server = std::make_unique<e2e::TwoMonitorServer>(std::vector<QRect>{kPrimary});
        ASSERT_TRUE(server->ready()) << "an Xvfb of one monitor";
        auto x = std::make_unique<e2e::XDisplay>();
        ASSERT_TRUE(x->isOpen());
        e2e::Program clock(QString::fromLatin1(c.program));
        const QString iniPath = QString::fromLatin1(c.iniPath);
        clock.writeConfigFile(iniPath, c.ini);
        clock.start(threeOClock());
        const auto shownAt = [&](const QRect& geometry) {
            const auto windows = x->windowsOf(clock.pid());
            return std::any_of(windows.begin(), windows.end(),
                               [&](const auto& w) { return w.geometry == geometry; });
        };
        const QRect before(c.moved.topLeft() - c.by, c.moved.size());
        ASSERT_TRUE(tests::waitUntil([&] { return shownAt(before); })) << c.name;
        ASSERT_TRUE(e2e::dragBy(c.grip, c.by)) << c.name;
        ASSERT_TRUE(tests::waitUntil([&] { return shownAt(c.moved); })) << c.name << ": not moved";
        ASSERT_TRUE(tests::waitUntil([&] { return shownAt(c.menuWindow); }))
            << c.name << ": the hands did not follow";
        const std::size_t windows = x->windowsOf(clock.pid()).size();
        ASSERT_TRUE(e2e::click(c.menuWindow.topLeft() + QPoint(12, 12), 3)) << c.name;
        ASSERT_TRUE(tests::waitUntil([&] { return x->windowsOf(clock.pid()).size() > windows; }))
            << c.name << ": the menu did not open";
        ASSERT_TRUE(e2e::key(QStringLiteral("n"))) << c.name;
        const auto stored = [&] {
            const QByteArray ini = clock.readConfigFile(iniPath);
            return ini.contains("FormX=\"" + c.formX.toLatin1() + "\"") &&
                   ini.contains("FormY=\"" + c.formY.toLatin1() + "\"") &&
                   ini.contains("TopMost=-1");
        };
        EXPECT_TRUE(tests::waitUntil(stored)) << c.name << ": the settings file holds "
                                              << clock.readConfigFile(iniPath).toStdString();

        x.reset();
        server.reset();
        EXPECT_TRUE(tests::waitUntil([&] { return !clock.running(); }))
            << c.name << ": still running without its X server";
        EXPECT_TRUE(stored()) << c.name << ": after the X server ended the settings file holds "
                              << clock.readConfigFile(iniPath).toStdString();
    }
}

} // namespace

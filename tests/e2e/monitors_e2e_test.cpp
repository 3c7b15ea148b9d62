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
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

// Two monitors side by side on one X screen of 2048 x 768, the left one primary.
const QRect kPrimary(0, 0, 1024, 768);
const QRect kSecond(1024, 0, 1024, 768);
const QSize kPendulumWindow(98, 157);

using e2e::clockAt;
using e2e::numeralAt;
using e2e::pixelsOf;

QPoint centreOf(QPoint ballTopLeft) {
    return ballTopLeft + QPoint(12, 12);
}

QString threeOClock() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 03:00:20");
}

QByteArray placeIni(int formX, int formY, const char* more = "") {
    return QStringLiteral("[Setting]\nFormX=\" %1\"\nFormY=\" %2\"\n%3")
        .arg(formX)
        .arg(formY)
        .arg(QString::fromLatin1(more))
        .toLatin1();
}

// The picture the clipboard of the server holds now, as a person pasting it would get it.
QImage clipboardPicture() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                 QStringLiteral("image/png"), QStringLiteral("-o")});
    if (!xclip.waitForFinished(tests::kStateWaitMs) || xclip.exitCode() != 0) {
        return {};
    }
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG");
}

int brightness(QRgb p) {
    return qRed(p) + qGreen(p) + qBlue(p);
}

class TwoMonitors : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<e2e::TwoMonitorServer>(std::vector<QRect>{kPrimary, kSecond});
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_->ready()) << "an Xvfb split into two monitors with xrandr";
        x = std::make_unique<e2e::XDisplay>();
        ASSERT_TRUE(x->isOpen());
    }

    bool hasWindowAt(const e2e::Program& program, const QRect& geometry) const {
        const auto windows = x->windowsOf(program.pid());
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& w) { return w.geometry == geometry; });
    }

    ::testing::AssertionResult numeralsOf(const e2e::Program& clock,
                                          const quelo::ClockSettings& s) const {
        for (int k = 1; k <= 12; ++k) {
            const QRect ball(numeralAt(s, k), QSize(25, 25));
            if (!hasWindowAt(clock, ball)) {
                return ::testing::AssertionFailure()
                       << "numeral " << k << " not at " << ball.x() << "," << ball.y();
            }
        }
        return ::testing::AssertionSuccess();
    }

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

std::unique_ptr<e2e::TwoMonitorServer> TwoMonitors::server_;

TEST_F(TwoMonitors, TheBallClockKeepsAPlaceOnAnyMonitorAndComesBackFromNone) {
    struct Case {
        const char* name;
        int formX, formY;
        quelo::ClockSettings expected;
    };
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
    const auto moved = clockAt(18000, 5760);
    EXPECT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(clock, moved)); }))
        << numeralsOf(clock, moved).message();

    // Past the far edge of the second monitor the numeral stops flush with it.
    const QPoint three = numeralAt(moved, 3);
    ASSERT_TRUE(e2e::dragBy(centreOf(three), {2047 - centreOf(three).x(), 0}));
    EXPECT_TRUE(tests::waitUntil([&] {
        return hasWindowAt(clock, QRect(QPoint(2048 - 25, three.y()), QSize(25, 25)));
    })) << "numeral 3 not flush with the second monitor's right edge";
}

TEST_F(TwoMonitors, TheStageCoversTheClocksMonitorAndPhotographsIt) {
    e2e::Program clock(QStringLiteral("queloclock"));
    const auto onSecond = clockAt(23040, 5760); // the middle of the second monitor
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                          placeIni(onSecond.FormX, onSecond.FormY, "Cut4=-1\nM_Loop=\" 5\"\n"));
    clock.start(threeOClock());
    ASSERT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(clock, onSecond)); }));

    ASSERT_TRUE(e2e::click(centreOf(numeralAt(onSecond, 7)), 3));
    EXPECT_TRUE(tests::waitUntil([&] { return hasWindowAt(clock, kSecond); }))
        << "no stage over the second monitor";
    EXPECT_FALSE(hasWindowAt(clock, kPrimary));

    // The photograph is the second monitor's: the clock in its middle, no longer at the left.
    QImage photograph;
    ASSERT_TRUE(tests::waitUntil([&] {
        photograph = clipboardPicture();
        return !photograph.isNull();
    }));
    ASSERT_EQ(photograph.size(), kSecond.size());
    for (int k : {3, 6, 9, 12}) {
        const QPoint ball = centreOf(numeralAt(onSecond, k)) - kSecond.topLeft();
        EXPECT_GT(brightness(photograph.pixel(ball)), 200) << "numeral " << k;
    }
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
    const auto hourBallAtThree = pixelsOf(quelo::BallTopLeftTwips(home, {425, 0}, 375, 375)) * 2;
    ASSERT_TRUE(tests::waitUntil([&] {
        return hasWindowAt(clock, QRect(hourBallAtThree, QSize(50, 50)));
    })) << "no hour ball at three o'clock, at "
        << hourBallAtThree.x() << "," << hourBallAtThree.y() << "; windows: " << [&] {
               std::string list;
               for (const auto& w : x->windowsOf(clock.pid())) {
                   list += std::to_string(w.geometry.x()) + "," + std::to_string(w.geometry.y()) +
                           " " + std::to_string(w.geometry.width()) + " ";
               }
               return list;
           }();
    const int numerals[] = {9, 10, 11, 12, 1};
    std::vector<QImage> before;
    ASSERT_TRUE(tests::waitUntil([&] {
        before.clear();
        for (int k : numerals) {
            before.push_back(x->grab(ballBox(k)));
        }
        return std::all_of(before.begin(), before.end(),
                           [](const QImage& box) { return box.pixel(25, 25) != qRgb(0, 0, 0); });
    }));
    const QRect title(300, 300, 424, 168);
    const QImage titleBefore = x->grab(title);

    const std::size_t windows = x->windowsOf(clock.pid()).size();
    ASSERT_TRUE(e2e::click(hourBallAtThree + QPoint(25, 25), 3));
    ASSERT_TRUE(tests::waitUntil([&] { return x->windowsOf(clock.pid()).size() > windows; }))
        << "the menu did not open";
    ASSERT_TRUE(e2e::xdotool({QStringLiteral("key"), QStringLiteral("v")}));
    ASSERT_TRUE(tests::waitUntil([&] { return hasWindowAt(clock, kPrimary); }))
        << "no version window over the primary monitor's 1024 x 768 device pixels";
    ASSERT_TRUE(tests::waitUntil([&] { return x->grab(title) != titleBefore; }))
        << "no title was written";
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_TRUE(x->grab(ballBox(numerals[i])) == before[i])
            << "numeral " << numerals[i] << " differs under the version window";
    }
}

TEST_F(TwoMonitors, ThePendulumClockKeepsAPlaceOnAnyMonitorAndComesBackFromNone) {
    const QString ini = QStringLiteral("Lomar_Clock/Lomar_Clock.ini");
    struct Case {
        const char* name;
        int formX, formY;
        QPoint expected;
    };
    // The primary's middle: (15360 - 1470) / 2 and (11520 - 2355) / 2, to even, in pixels.
    const QPoint middle(463, 305);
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
    clock.writeConfigFile(ini, placeIni(12000, 3000));
    clock.start();
    const auto start = pendulumWindow(clock);
    ASSERT_TRUE(start);
    const QPoint grip = start->topLeft() + QPoint(49, 49); // on the dial
    ASSERT_TRUE(e2e::dragBy(grip, {300, 0}));
    EXPECT_TRUE(tests::waitUntil([&] {
        return hasWindowAt(clock, QRect(start->topLeft() + QPoint(300, 0), kPendulumWindow));
    }));
    ASSERT_TRUE(e2e::dragBy(grip + QPoint(300, 0), {2047 - grip.x() - 300, 0}));
    EXPECT_TRUE(tests::waitUntil(
        [&] { return hasWindowAt(clock, QRect(QPoint(2048 - 98, start->y()), kPendulumWindow)); }));
}

// One monitor of 1920 x 1080 that the test changes to 800 x 600 with RandR while the clocks run,
// as when a large monitor is swapped for a small one.
class ShrinkingScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        server_ =
            std::make_unique<e2e::TwoMonitorServer>(std::vector<QRect>{QRect(0, 0, 1920, 1080)});
        ASSERT_TRUE(server_->ready()) << "an Xvfb of one 1920 x 1080 monitor";
        x = std::make_unique<e2e::XDisplay>();
        ASSERT_TRUE(x->isOpen());
    }
    void TearDown() override {
        x.reset();
        server_.reset();
    }

    std::vector<QRect> geometriesOf(const e2e::Program& program) const {
        std::vector<QRect> found;
        const auto viewable = x->viewableWindowsOf(program.pid());
        for (const auto& w : x->windowsOf(program.pid())) {
            if (std::find(viewable.begin(), viewable.end(), w.id) != viewable.end()) {
                found.push_back(w.geometry);
            }
        }
        return found;
    }

    ::testing::AssertionResult numeralsOf(const e2e::Program& clock,
                                          const quelo::ClockSettings& s) const {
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

} // namespace

// SPDX-License-Identifier: MIT
#include "queloclock/face/clock_driver.h"

#include "platform/random_source.h"
#include "tests/support/log_capture.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <coroutine>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using quelo::ClockDriver;
using quelo::ClockSettings;

// Writes down what the driver asks for, one short line each.
class RecordingHost final : public quelo::ClockDriverHost {
  public:
    void placeHand(int kind, QPoint offset, const QString& text) override {
        log.push_back("place " + std::to_string(kind) + " " + std::to_string(offset.x()) + "," +
                      std::to_string(offset.y()) + " '" + text.toStdString() + "'");
    }
    // Steps of one ball that follow each other directly share a single "spin" line, so 122 steps
    // do not flood the log; the exact count and places go to spinSteps and spinOffsets.
    void spinStep(int kind, QPoint offset) override {
        const std::string spin = "spin " + std::to_string(kind);
        if (log.empty() || log.back() != spin) {
            log.push_back(spin);
        }
        ++spinSteps[static_cast<std::size_t>(kind)];
        spinOffsets.push_back(offset);
    }
    void playChime(int showHour) override { log.push_back("chime " + std::to_string(showHour)); }
    void openShow(int showHour) override { log.push_back("show " + std::to_string(showHour)); }

    // Everything but the hand placements.
    std::vector<std::string> events() const {
        // rfind with start position 0 can match only at the front, so this drops the lines that
        // begin with "place" and keeps the others in order.
        std::vector<std::string> out;
        std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                     [](const std::string& line) { return line.rfind("place", 0) != 0; });
        return out;
    }

    std::vector<std::string> log;
    // Indexed by the kind number itself, so 2, 3 and 4 are the hour, minute and second ball.
    std::array<int, 5> spinSteps{};
    std::vector<QPoint> spinOffsets;
};

// The arrays are indexed from 1. Cut[1] leaves out the show, Cut[2] the minute ball's spin, Cut[3]
// the hour ball's spin and Cut[4] the second ball, so with these values neither spin runs.
ClockSettings defaults() {
    ClockSettings s;
    s.FormX = 7680;
    s.FormY = 5760;
    s.Hankei = 800;
    s.Ball_Size = 25;
    s.Moji = {false, true, true, true, true};
    s.Cut = {false, false, true, true, false};
    s.M_Loop = 10;
    return s;
}

// Builds a started driver whose waits end at once, so a tick() has run its whole spin, chime and
// show by the time it returns. The driver must stay the last member: its constructor is handed the
// others, and members are built in the order they are declared.
struct Fixture {
    explicit Fixture(ClockSettings s, std::vector<double> rnd = {0.7})
        : settings(s), random(std::move(rnd)),
          driver(settings, quelo::HandRadiiOf(settings, 15, 15), random, atOnce, host) {
        driver.start();
    }
    ClockSettings settings;
    platform::ScriptedRandom random;
    platform::ImmediateResumer atOnce;
    RecordingHost host;
    ClockDriver driver;
};

// A 25-pixel ball at 15 twips per pixel is 375 twips wide. The second hand runs on the ring of
// 800, the hour hand one ball inside it (425) and the minute hand one ball outside (1175).
TEST(ClockDriver, HandRadiiAndPlacesAtThreeOClock) {
    const auto radii = quelo::HandRadiiOf(defaults(), 15, 15);
    EXPECT_FLOAT_EQ(radii.hour, 425.0f);
    EXPECT_FLOAT_EQ(radii.minute, 1175.0f);
    EXPECT_FLOAT_EQ(radii.second, 800.0f);

    Fixture f(defaults());
    f.driver.tick(QTime(3, 0, 0));
    // At least three, because a full hour also adds its chime and show after the placements.
    ASSERT_GE(f.host.log.size(), 3u);
    EXPECT_EQ(f.host.log[0], "place 2 425,0 '3'");
    EXPECT_EQ(f.host.log[1], "place 3 0,-1175 '0'");
    EXPECT_EQ(f.host.log[2], "place 4 0,-800 ''"); // second 0 shows nothing
}

TEST(ClockDriver, PlacesOncePerSecondChangeWithTheTextsOfTheHands) {
    Fixture f(defaults());
    f.driver.tick(QTime(14, 7, 5, 0));
    f.driver.tick(QTime(14, 7, 5, 100));
    f.driver.tick(QTime(14, 7, 5, 900));
    // Three ticks within the same second give just one round of three placements; the tick at
    // second 6 brings the next three.
    ASSERT_EQ(f.host.log.size(), 3u);
    // The hour text keeps the 24-hour count, and the texts have no leading zero.
    EXPECT_NE(f.host.log[0].find("'14'"), std::string::npos);
    EXPECT_NE(f.host.log[1].find("'7'"), std::string::npos);
    EXPECT_NE(f.host.log[2].find("'5'"), std::string::npos);
    f.driver.tick(QTime(14, 7, 6));
    EXPECT_EQ(f.host.log.size(), 6u);
}

struct DayCase {
    const char* name;
    QTime start; // the first tick, right after the face was built
    QTime next;
    // These go to Cut[1], Cut[2] and Cut[3]: the show, the minute ball's spin and the hour ball's
    // spin.
    bool cut1, cut2, cut3;
    std::vector<std::string> expected;
};

TEST(ClockDriver, EventsOverAScriptedDay) {
    const DayCase cases[] = {
        {"start at a full hour gives the full-hour sequence",
         QTime(10, 0, 0),
         QTime(10, 0, 1),
         false,
         true,
         true,
         {"chime 10", "show 10"}},
        {"start at second 0 of a minute only spins",
         QTime(10, 20, 0),
         QTime(10, 20, 1),
         false,
         false,
         true,
         {"spin 3"}},
        {"midnight is hour 12",
         QTime(23, 59, 59),
         QTime(0, 0, 0),
         false,
         true,
         true,
         {"chime 12", "show 12"}},
        {"noon is hour 12",
         QTime(11, 59, 59),
         QTime(12, 0, 0),
         false,
         true,
         true,
         {"chime 12", "show 12"}},
        {"afternoon hours serve the morning entries",
         QTime(14, 59, 59),
         QTime(15, 0, 0),
         false,
         true,
         true,
         {"chime 3", "show 3"}},
        {"nothing cut: minute spin, chime, hour spin, show",
         QTime(8, 59, 59),
         QTime(9, 0, 0),
         false,
         false,
         false,
         {"spin 3", "chime 9", "spin 2", "show 9"}},
        {"cut show still chimes and spins the hour",
         QTime(8, 59, 59),
         QTime(9, 0, 0),
         true,
         true,
         false,
         {"chime 9", "spin 2"}},
        {"a new minute at second 1 does not spin",
         QTime(8, 58, 59),
         QTime(8, 59, 1),
         false,
         false,
         true,
         {}},
        {"a full hour first seen at second 1 still runs, without the minute spin",
         QTime(8, 59, 59),
         QTime(9, 0, 1),
         false,
         false,
         false,
         {"chime 9", "spin 2", "show 9"}},
    };
    for (const auto& c : cases) {
        ClockSettings s = defaults();
        s.Cut[1] = c.cut1;
        s.Cut[2] = c.cut2;
        s.Cut[3] = c.cut3;
        Fixture f(s);
        f.driver.tick(c.start);
        f.driver.tick(c.next);
        EXPECT_EQ(f.host.events(), c.expected) << c.name;
        for (const int kind : {quelo::kHourBall, quelo::kMinuteBall}) {
            const bool spun = std::find(c.expected.begin(), c.expected.end(),
                                        "spin " + std::to_string(kind)) != c.expected.end();
            EXPECT_EQ(f.host.spinSteps[static_cast<std::size_t>(kind)], spun ? 122 : 0) << c.name;
        }
    }
}

struct LateHourCase {
    const char* name;
    std::vector<QTime> ticks; // the first right after the face was built
    std::vector<std::string> expected;
};

// A busy machine can tick more than a second late: the first tick of a new hour brings its full
// hour once if it comes within the hour's first seconds, and never again in that hour.
TEST(ClockDriver, ALateTickOfANewHourBringsItsFullHourOnce) {
    const QTime late(10, 0, static_cast<int>(quelo::kFullHourLateness.count()) - 1);
    const QTime tooLate(10, 0, static_cast<int>(quelo::kFullHourLateness.count()));
    const LateHourCase cases[] = {
        {"seen at second 3, then every second",
         {QTime(9, 59, 58), QTime(10, 0, 3), QTime(10, 0, 4), QTime(10, 0, 5)},
         {"chime 10", "show 10"}},
        {"seen at the last second of the lateness",
         {QTime(9, 59, 58), late},
         {"chime 10", "show 10"}},
        {"seen past the lateness", {QTime(9, 59, 58), tooLate, QTime(10, 0, 59)}, {}},
        {"seen only in minute 1", {QTime(9, 59, 58), QTime(10, 1, 0)}, {}},
        {"on time, then one more tick",
         {QTime(9, 59, 59), QTime(10, 0, 0), QTime(10, 0, 1)},
         {"chime 10", "show 10"}},
        {"a start a few seconds into the hour stays quiet", {QTime(10, 0, 2), QTime(10, 0, 3)}, {}},
        {"a late tick after midnight is hour 12",
         {QTime(23, 59, 59), QTime(0, 0, 2)},
         {"chime 12", "show 12"}},
    };
    for (const auto& c : cases) {
        Fixture f(defaults());
        for (const QTime& t : c.ticks) {
            f.driver.tick(t);
        }
        EXPECT_EQ(f.host.events(), c.expected) << c.name;
    }
}

// Each round visits 61 places because it ends on the place where it began. The steps start at the
// minute shown, and the random number picks the direction for both rounds.
TEST(ClockDriver, SpinRunsTwoRoundsOf61StepsInTheDrawnDirection) {
    ClockSettings s = defaults();
    s.Cut[2] = false;
    const double radius = 1175;
    {
        Fixture clockwise(s, {0.7}); // floor(2 * 0.7) = 1: clockwise
        clockwise.driver.tick(QTime(6, 15, 0));
        const auto& offsets = clockwise.host.spinOffsets;
        ASSERT_EQ(offsets.size(), 122u);
        EXPECT_EQ(offsets[0], quelo::PolarOffset(quelo::DialAngle(15), radius));
        EXPECT_EQ(offsets[1], quelo::PolarOffset(quelo::DialAngle(16), radius));
        // Minute 15 plus 45 steps gives place 60, which is used as 60 and not as 0; the next step
        // goes on at 1.
        EXPECT_EQ(offsets[45], quelo::PolarOffset(quelo::DialAngle(60), radius));
        EXPECT_EQ(offsets[46], quelo::PolarOffset(quelo::DialAngle(1), radius));
        EXPECT_EQ(offsets[60], offsets[61]); // one round ends where the next begins
        EXPECT_EQ(offsets[121], offsets[0]);
    }
    {
        // floor(2 * 0.2) = 0 turns the ball the other way, so from minute 0 the second step stands
        // at 59.
        Fixture anticlockwise(s, {0.2});
        // This is also a full hour, but the defaults cut the hour ball's spin, so the 122 offsets
        // belong to the minute ball alone.
        anticlockwise.driver.tick(QTime(6, 0, 0));
        const auto& offsets = anticlockwise.host.spinOffsets;
        ASSERT_EQ(offsets.size(), 122u);
        EXPECT_EQ(offsets[0], quelo::PolarOffset(quelo::DialAngle(0), radius));
        EXPECT_EQ(offsets[1], quelo::PolarOffset(quelo::DialAngle(59), radius));
        EXPECT_EQ(offsets[60], quelo::PolarOffset(quelo::DialAngle(0), radius));
    }
}

TEST(ClockDriver, CutSecondBallIsNeverPlaced) {
    ClockSettings s = defaults();
    s.Cut[4] = true;
    Fixture f(s);
    f.driver.tick(QTime(1, 2, 3));
    f.driver.tick(QTime(1, 2, 4));
    for (const auto& line : f.host.log) {
        EXPECT_EQ(line.rfind("place 4", 0), std::string::npos) << line;
    }
}

// Holds each waiting task until the test resumes it, as the main loop's timer would.
class SteppingResumer final : public platform::Resumer {
  public:
    // Keeps one handle only, so it suits a driver with a single task waiting at a time. The
    // returned object is a mere placeholder here; the task goes on only through resumeNext().
    std::unique_ptr<QObject> resumeAfter(std::chrono::milliseconds delay,
                                         std::coroutine_handle<> task) override {
        delays.push_back(delay);
        waiting = task;
        return std::make_unique<QObject>();
    }
    bool resumeNext() {
        if (!waiting) {
            return false;
        }
        // The handle is cleared before the task resumes, because the task may call resumeAfter()
        // again while it runs. Clearing it afterwards would throw away that next handle and end
        // the spin early.
        std::exchange(waiting, {}).resume();
        return true;
    }
    std::coroutine_handle<> waiting;
    std::vector<std::chrono::milliseconds> delays;
};

// Counts calls without keeping their arguments apart from the kind, which is enough to see which
// balls were placed.
class CountingHost final : public quelo::ClockDriverHost {
  public:
    void placeHand(int kind, QPoint, const QString&) override {
        ++placed[static_cast<std::size_t>(kind)];
    }
    void spinStep(int, QPoint) override { ++steps; }
    void playChime(int) override { ++chimes; }
    void openShow(int) override { ++shows; }
    int steps = 0;
    int chimes = 0;
    int shows = 0;
    std::array<int, 5> placed{};
};

// A spin returns to the main loop after every step; a tick that comes meanwhile places the
// other hands but leaves the spinning ball to the spin, and the show opens after the spin.
TEST(ClockDriver, ASpinRunsFromTheMainLoopAndATickMeanwhileLeavesItsBallAlone) {
    ClockSettings s = defaults();
    s.Cut = {false, false, false, false, false};
    platform::ScriptedRandom random({0.7});
    SteppingResumer loop;
    CountingHost host;
    ClockDriver driver(s, quelo::HandRadiiOf(s, 15, 15), random, loop, host);
    driver.start();
    driver.tick(QTime(6, 0, 0));
    EXPECT_EQ(host.steps, 1) << "the tick returned after the first spin step";
    EXPECT_EQ(host.chimes, 0) << "the minute ball spins before the full hour's work";
    // 59 resumes bring the count to 60 steps, so the tick below comes one step before the first
    // round ends.
    for (int step = 1; step < 60; ++step) {
        ASSERT_TRUE(loop.resumeNext());
    }
    driver.tick(QTime(6, 0, 1));
    // Still the one placement from the first tick, while the other two balls have been placed
    // twice.
    EXPECT_EQ(host.placed[quelo::kMinuteBall], 1);
    EXPECT_EQ(host.placed[quelo::kHourBall], 2);
    EXPECT_EQ(host.placed[quelo::kSecondBall], 2);
    while (loop.resumeNext()) {
    }
    EXPECT_EQ(host.steps, 2 * 122) << "the minute ball's spin, then the hour ball's";
    EXPECT_EQ(host.chimes, 1);
    EXPECT_EQ(host.shows, 1) << "after the hour ball's spin";
    // One wait per step, including the last step of each spin, gives 244 delays.
    EXPECT_EQ(loop.delays.size(), 2u * 122);
    EXPECT_EQ(loop.delays.front(), quelo::kSpinStep);
    // Once the spins are over the next tick moves every hand again.
    driver.tick(QTime(6, 0, 2));
    EXPECT_EQ(host.placed[quelo::kMinuteBall], 2);
    EXPECT_EQ(host.placed[quelo::kHourBall], 3);
}

// A full hour whose first tick finds a spin still running comes once the spin has ended.
TEST(ClockDriver, AFullHourSeenDuringASpinRunsAfterIt) {
    ClockSettings s = defaults();
    s.Cut = {false, false, false, true, false};
    platform::ScriptedRandom random({0.7});
    SteppingResumer loop;
    CountingHost host;
    ClockDriver driver(s, quelo::HandRadiiOf(s, 15, 15), random, loop, host);
    driver.start();
    driver.tick(QTime(9, 59, 0)); // the minute ball starts its spin
    driver.tick(QTime(10, 0, 1)); // the hour is seen while the spin runs
    EXPECT_EQ(host.chimes, 0);
    while (loop.resumeNext()) {
    }
    driver.tick(QTime(10, 0, 2));
    driver.tick(QTime(10, 0, 3));
    EXPECT_EQ(host.steps, 122) << "the minute ball's spin only";
    EXPECT_EQ(host.chimes, 1);
    EXPECT_EQ(host.shows, 1);
}

// A host that fails in the middle of a spin.
class FailingSpinHost final : public quelo::ClockDriverHost {
  public:
    void placeHand(int kind, QPoint, const QString&) override {
        ++placed[static_cast<std::size_t>(kind)];
    }
    void spinStep(int, QPoint) override {
        if (++steps == 5) {
            throw std::runtime_error("no window");
        }
    }
    void playChime(int) override {}
    void openShow(int) override {}
    int steps = 0;
    std::array<int, 5> placed{};
};

// The minute's work that fails is said once in the clock's log; the clock goes on, and the ball
// whose spin failed is placed by the next tick again.
TEST(ClockDriver, AFailingSpinIsLoggedOnceAndTheClockGoesOn) {
    ClockSettings s = defaults();
    s.Cut[2] = false;
    platform::ScriptedRandom random({0.7});
    platform::ImmediateResumer atOnce;
    FailingSpinHost host;
    ClockDriver driver(s, quelo::HandRadiiOf(s, 15, 15), random, atOnce, host);
    driver.start();
    tests::LogCapture log("queloclock");
    driver.tick(QTime(6, 15, 0));
    EXPECT_EQ(log.lines().join('\n').toStdString(), "full minute failed: no window");
    EXPECT_EQ(host.steps, 5);
    driver.tick(QTime(6, 15, 1));
    EXPECT_EQ(host.placed[quelo::kMinuteBall], 2);
    driver.tick(QTime(6, 16, 0));
    EXPECT_EQ(host.steps, 5 + 122) << "the next minute spins in full";
    EXPECT_EQ(log.lines().size(), 1);
}

} // namespace

namespace {

// A host that keeps some full hours quiet, as its plan says, and notes when it is told of one
// coming and which hours it is asked about.
class PlanningHost final : public quelo::ClockDriverHost {
  public:
    void placeHand(int, QPoint, const QString&) override {}
    void spinStep(int, QPoint) override {}
    void playChime(int showHour) override { log.push_back("chime " + std::to_string(showHour)); }
    void openShow(int showHour) override { log.push_back("show " + std::to_string(showHour)); }
    void fullHourComing() override { log.emplace_back("coming"); }
    quelo::HourPlan planFullHour(int hourOfDay) override {
        log.push_back("plan " + std::to_string(hourOfDay));
        return plan;
    }
    quelo::HourPlan plan;
    std::vector<std::string> log;
};

// The host hears of a full hour in its last seconds, once, and each full hour plays what the
// host's plan for that hour of day allows, the hour ball's spin between.
TEST(ClockDriver, TheHostIsToldAheadOnceAndTheFullHourFollowsItsPlan) {
    using quelo::QuietReason;
    struct Case {
        const char* name;
        quelo::HourPlan plan;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"everything",
         {true, true, QuietReason::None},
         {"coming", "plan 22", "chime 10", "show 10"}},
        {"chime only", {true, false, QuietReason::FullScreen}, {"coming", "plan 22", "chime 10"}},
        {"nothing", {false, false, QuietReason::QuietHours}, {"coming", "plan 22"}},
    };
    for (const Case& c : cases) {
        ClockSettings s = defaults();
        s.Cut = {false, false, false, true, false};
        platform::ScriptedRandom random({0.7});
        platform::ImmediateResumer atOnce;
        PlanningHost host;
        host.plan = c.plan;
        ClockDriver driver(s, quelo::HandRadiiOf(s, 15, 15), random, atOnce, host);
        driver.start();
        for (int second = 50; second < 60; ++second) {
            driver.tick(QTime(21, 59, second));
            if (second == 54) {
                EXPECT_TRUE(host.log.empty()) << c.name << ": told too early";
            }
        }
        driver.tick(QTime(22, 0, 0));
        driver.tick(QTime(22, 0, 1));
        EXPECT_EQ(host.log, c.expected) << c.name;
    }
}

} // namespace

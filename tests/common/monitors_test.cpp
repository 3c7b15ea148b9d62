// SPDX-License-Identifier: MIT
#include "common/monitors.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Two monitors side by side, the primary on the left, the right one shorter.
const std::vector<QRect> kSideBySide{QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600)};
const std::vector<QRect> kOne{QRect(0, 0, 1024, 768)};
// The primary on the right, a monitor left of it at negative places and lower down.
const std::vector<QRect> kLeftOfPrimary{QRect(0, 0, 1024, 768), QRect(-1280, 200, 1280, 1024)};

struct KeptCase {
    const char* name;
    const std::vector<QRect>* monitors;
    QRect window;
    QPoint expected;
};

class KeptOnMonitorsTest : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptOnMonitorsTest, GivesTheNearestPlaceWhollyOnTheMonitors) {
    const KeptCase& c = GetParam();
    EXPECT_EQ(common::KeptOnMonitors(c.window, *c.monitors), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, KeptOnMonitorsTest,
    ::testing::Values(
        // One monitor: the four edges as ever.
        KeptCase{"inside", &kOne, QRect(100, 200, 25, 25), QPoint(100, 200)},
        KeptCase{"past_left", &kOne, QRect(-7, 200, 25, 25), QPoint(0, 200)},
        KeptCase{"past_top", &kOne, QRect(100, -3, 25, 25), QPoint(100, 0)},
        KeptCase{"past_bottom_right", &kOne, QRect(1010, 760, 25, 25), QPoint(999, 743)},
        // Larger than the screen: flush with its right and bottom edges, the last tests.
        KeptCase{"too_large", &kOne, QRect(-50, -50, 1100, 800), QPoint(-76, -32)},
        // Several monitors: a place on the second one stays, also one across the seam.
        KeptCase{"on_second", &kSideBySide, QRect(1500, 300, 25, 25), QPoint(1500, 300)},
        KeptCase{"across_seam", &kSideBySide, QRect(1010, 300, 25, 25), QPoint(1010, 300)},
        // Past the far edge of the second monitor: back onto it, not onto the primary.
        KeptCase{"past_far_right", &kSideBySide, QRect(1810, 300, 25, 25), QPoint(1799, 300)},
        KeptCase{"past_top_of_second", &kSideBySide, QRect(1500, -9, 25, 25), QPoint(1500, 0)},
        // Below the shorter monitor, where no monitor shows: onto the nearer of the two.
        KeptCase{"below_shorter_near_it", &kSideBySide, QRect(1500, 650, 25, 25),
                 QPoint(1500, 575)},
        KeptCase{"below_shorter_near_primary", &kSideBySide, QRect(1030, 700, 25, 25),
                 QPoint(999, 700)},
        // Monitors at negative places.
        KeptCase{"on_left_monitor", &kLeftOfPrimary, QRect(-600, 900, 25, 25), QPoint(-600, 900)},
        KeptCase{"above_left_monitor", &kLeftOfPrimary, QRect(-600, 50, 25, 25), QPoint(-600, 200)},
        KeptCase{"past_left_of_all", &kLeftOfPrimary, QRect(-1300, 500, 25, 25),
                 QPoint(-1280, 500)}),
    [](const ::testing::TestParamInfo<KeptCase>& row) { return std::string(row.param.name); });

TEST(KeptInsideScreen, TestsTopLeftBottomRightAgainstTheScreenWhereverItLies) {
    const QRect screen(1024, 100, 800, 600);
    EXPECT_EQ(common::KeptInsideScreen(QRect(1000, 50, 25, 25), screen), QPoint(1024, 100));
    EXPECT_EQ(common::KeptInsideScreen(QRect(1800, 690, 25, 25), screen), QPoint(1799, 675));
    // Taller than the screen: the bottom test comes after the top one and wins.
    EXPECT_EQ(common::KeptInsideScreen(QRect(1100, 50, 25, 700), screen), QPoint(1100, 0));
}

TEST(MonitorsReached, AnAreaTouchesAMonitorOnlyWhenItOverlapsIt) {
    EXPECT_TRUE(common::ReachesMonitor(QRect(1800, 590, 50, 50), kSideBySide));
    EXPECT_FALSE(common::ReachesMonitor(QRect(1100, 620, 50, 50), kSideBySide))
        << "below the shorter monitor";
    EXPECT_FALSE(common::ReachesMonitor(QRect(1824, 0, 50, 50), kSideBySide))
        << "just right of the last column";
}

// Twelve numeral centres on a ring of the given radius round the centre, numeral 12 on top.
std::vector<QPoint> RingOf(QPoint centre, int radius) {
    std::vector<QPoint> ring;
    for (int k = 1; k <= 12; ++k) {
        const double angle = 6.28318530717958 * k / 12 - 1.570796326794895;
        ring.push_back(centre + QPoint(static_cast<int>(std::lround(std::cos(angle) * radius)),
                                       static_cast<int>(std::lround(std::sin(angle) * radius))));
    }
    return ring;
}

// Twelve numeral centres of which the given number lie on the primary, the others left of it.
std::vector<QPoint> NumeralsOnAndOff(int on) {
    std::vector<QPoint> numerals(12, QPoint(-20, 384));
    std::fill_n(numerals.begin(), on, QPoint(20, 384));
    return numerals;
}

struct ReachCase {
    const char* name;
    const std::vector<QRect>* monitors;
    QPoint hourBall;
    std::vector<QPoint> numerals;
    bool reachable;
};

// A person must see the hour ball (its menu) and take the clock by a numeral: the hour ball and
// more than half of the numerals have their centres on the monitors.
TEST(BallClockReachable, NeedsTheHourBallAndMostNumeralsOnTheMonitors) {
    const ReachCase cases[] = {
        {"in the middle of the primary", &kOne, {512, 384}, RingOf({512, 384}, 53), true},
        {"across the seam of two", &kSideBySide, {1000, 300}, RingOf({1024, 300}, 53), true},
        {"near the left edge of a monitor that went, within a ball and a half of the other",
         &kOne,
         {1104, 300},
         RingOf({1104, 300}, 53),
         false},
        {"a ring larger than the monitor round its middle",
         &kOne,
         {512, 384},
         RingOf({512, 384}, 2184),
         false},
        {"the hour ball off the monitor", &kOne, {-10, 384}, RingOf({40, 384}, 30), false},
        {"seven numerals on, the hour ball too", &kOne, {5, 384}, NumeralsOnAndOff(7), true},
        {"six numerals on: half is not most", &kOne, {5, 384}, NumeralsOnAndOff(6), false},
        {"the balls below the shorter monitor",
         &kSideBySide,
         {1400, 700},
         RingOf({1400, 700}, 53),
         false},
        {"no monitors", nullptr, {512, 384}, RingOf({512, 384}, 53), false},
    };
    const std::vector<QRect> none;
    for (const ReachCase& c : cases) {
        EXPECT_EQ(
            common::BallClockReachable(c.hourBall, c.numerals, c.monitors ? *c.monitors : none),
            c.reachable)
            << c.name;
    }
}

TEST(MonitorHolding, ThePointsOwnMonitorOrTheNearest) {
    EXPECT_EQ(common::MonitorHolding(QPoint(500, 300), kSideBySide), kSideBySide[0]);
    EXPECT_EQ(common::MonitorHolding(QPoint(1024, 300), kSideBySide), kSideBySide[1]);
    EXPECT_EQ(common::MonitorHolding(QPoint(1500, 700), kSideBySide), kSideBySide[1]);
    EXPECT_EQ(common::MonitorHolding(QPoint(1030, 760), kSideBySide), kSideBySide[0]);
    EXPECT_EQ(common::MonitorHolding(QPoint(-9000, -9000), kLeftOfPrimary), kLeftOfPrimary[1]);
    EXPECT_EQ(common::MonitorsBounds(kLeftOfPrimary), QRect(-1280, 0, 2304, 1224));
}

} // namespace

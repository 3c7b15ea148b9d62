// SPDX-License-Identifier: MIT
#include "common/monitors.h"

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

TEST(MonitorsReached, AreaAndDiscTouchAMonitorOnlyWhenTheyOverlapIt) {
    EXPECT_TRUE(common::ReachesMonitor(QRect(1800, 590, 50, 50), kSideBySide));
    EXPECT_FALSE(common::ReachesMonitor(QRect(1100, 620, 50, 50), kSideBySide))
        << "below the shorter monitor";
    EXPECT_FALSE(common::ReachesMonitor(QRect(1824, 0, 50, 50), kSideBySide))
        << "just right of the last column";
    EXPECT_TRUE(common::DiscReachesMonitor(QPointF(1900, 300), 77, kSideBySide));
    EXPECT_FALSE(common::DiscReachesMonitor(QPointF(1900, 300), 76, kSideBySide));
    // The square round the disc would touch the corner; the disc does not.
    EXPECT_FALSE(common::DiscReachesMonitor(QPointF(1900, 676), 100, kSideBySide));
    EXPECT_TRUE(common::DiscReachesMonitor(QPointF(1900, 676), 110, kSideBySide));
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

// SPDX-License-Identifier: MIT
#include "queloclock/face/version_titles.h"

#include "platform/random_source.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

using quelo::TitleAnimation;
using quelo::TitleLines;

TEST(VersionTitles, LineTwoIsNeverTheShadowGrey) {
    std::vector<double> values;
    for (int i = 0; i < 16; ++i) {
        // The added 0.01 keeps each value inside its own sixteenth: 16 times the value is i +
        // 0.16, so rounding cannot move it to a neighbour.
        values.push_back(i / 16.0 + 0.01);
    }
    platform::ScriptedRandom random(values);
    int blacks = 0;
    for (int i = 0; i < 16; ++i) {
        const platform::BgrColour c = quelo::PickTitleColour(random);
        EXPECT_NE(c, 0x808080u) << "draw " << i;
        blacks += c == 0 ? 1 : 0;
    }
    EXPECT_EQ(blacks, 2); // black comes up for 0 and for the grey's 8
}

TEST(VersionTitles, LinesAreCentredAsABlockWithTheirShadows) {
    platform::Raster master(QSize(1024, 768), 0xFFFFFF);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(36);
    font.setBold(true);
    font.setItalic(true);
    const TitleLines l = quelo::PrintTitles(master, font, 0x0000FF);
    // Width and height include 4 pixels beyond the text for the shadow; they are taken off before
    // centring, and the lines follow each other at this smaller height.
    const double th = l.TitleH[2] - 4;
    EXPECT_NEAR(l.TitleX[2] + (l.TitleW[2] - 4) / 2, 512, 1);
    EXPECT_NEAR(l.TitleY[2] + th / 2, 384, 1);
    EXPECT_EQ(l.TitleY[1], l.TitleY[2] - th);
    EXPECT_EQ(l.TitleY[3], l.TitleY[2] + th);
    EXPECT_GT(l.TitleW[3], l.TitleW[1]);
    // Something red was printed on line 2 and something grey below and right of it.
    bool red = false;
    bool grey = false;
    for (int y = static_cast<int>(l.TitleY[2]); y < l.TitleY[2] + l.TitleH[2]; ++y) {
        for (int x = static_cast<int>(l.TitleX[2]); x < l.TitleX[2] + l.TitleW[2]; ++x) {
            red |= master.pixel(x, y) == 0x0000FFu;
            grey |= master.pixel(x, y) == 0x808080u;
        }
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(grey);
}

// Runs the animation over small pictures; the test's refresh can set the stop flag at a chosen
// refresh, as a click between two frames does.
struct AnimationRun {
    explicit AnimationRun(int stopAtRefresh) : stopAt(stopAtRefresh) {
        lines.TitleX = {0, 10, 12, 8};
        lines.TitleY = {0, 10, 20, 30};
        // Entry 0 is a filler, as the lines count from 1.
        lines.TitleW = {0, 20, 16, 24};
        lines.TitleH = {0, 8, 8, 8};
    }

    bool run() {
        TitleAnimation animation(
            display, master, clean, lines, stop,
            [this]() -> platform::Task {
                ++refreshes;
                // The count is raised first and so starts at 1; a stopAt of -1 is never met and
                // the run goes to its end.
                if (refreshes == stopAt) {
                    stop = true;
                    // A deep copy, so that anything drawn after the stop would show as a
                    // difference from it.
                    atStop = display.image().copy();
                }
                co_return;
            },
            [this]() -> platform::Task {
                ++pauses;
                co_return;
            });
        return platform::RunToEnd(animation.run());
    }

    platform::Raster display{QSize(60, 50), 0x000000};
    platform::Raster master{QSize(60, 50), 0xFFFFFF};
    platform::Raster clean{QSize(60, 50), 0x00FF00};
    TitleLines lines;
    bool stop = false;
    int stopAt;
    int refreshes = 0;
    int pauses = 0;
    QImage atStop;
};

TEST(VersionTitles, AnimationRunsItsFourPassesAndThreePauses) {
    AnimationRun full(-1);
    EXPECT_TRUE(full.run());
    EXPECT_EQ(full.pauses, 3);
    // Line 1: x 10..20 step 4 (3 passes); line 2: y 20..28 step 2 (5); line 3: x 20..32 (4);
    // the wipe: x 20..32 (4).
    EXPECT_EQ(full.refreshes, 3 + 5 + 4 + 4);
    // The three pictures have different fills, black, white and green, so the pixel tells which
    // one was drawn there last.
    EXPECT_EQ(full.display.pixel(20, 12), 0x00FF00u); // wiped with the clean picture
}

TEST(VersionTitles, AStopEndsEveryPassAtOnceWithNothingMoreDrawn) {
    // Refreshes 1, 4, 9 and 13 are the first of the four passes, and 15 lies inside the wipe.
    for (int stopAt : {1, 4, 9, 13, 15}) {
        AnimationRun run(stopAt);
        EXPECT_FALSE(run.run()) << "stopped at refresh " << stopAt;
        EXPECT_EQ(run.refreshes, stopAt);
        EXPECT_EQ(run.display.image(), run.atStop) << "stopped at refresh " << stopAt;
        // The three lines take 3 + 5 + 4 = 12 refreshes and the pauses follow them, so a stop in
        // the wipe has all three behind it.
        EXPECT_EQ(run.pauses, stopAt <= 12 ? 0 : 3);
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#include "queloclock/show/stage.h"
#include "show_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;

// The stage's working values live as long as the program, so each show must set a value before
// it reads it: every written show, after every opening, must draw the same frames from tables
// full of garbage as from fresh ones.
//
// Where a show does read a value it has not set (its own description says what it then finds),
// that value is named here and left fresh in the garbage run.
struct SurvivingValue {
    int hour;
    const char* value;
};
const std::vector<SurvivingValue> kSurvivingValues = {};

std::set<std::string> SurvivingValuesOf(int hour) {
    std::set<std::string> names;
    for (const SurvivingValue& v : kSurvivingValues) {
        if (v.hour == hour) {
            names.insert(v.value);
        }
    }
    return names;
}

TEST(WorkingValues, EveryWrittenShowSetsThemBeforeReadingThem) {
    struct Case {
        const char* what;
        ClockSetup clock;
        std::vector<double> rnd;
        int stopAtFrame;
    };
    const std::vector<Case> cases = {
        {"defaults", {}, {0.5}, 0},
        {"one cycle, varied draws", {.loop = 1}, {0.13, 0.71, 0.42, 0.97, 0.05, 0.58}, 0},
        {"stopped early", {.ballSize = 20, .loop = 3}, {0.3, 0.8}, 30},
        {"stopped late", {.screenPx = {800, 600}, .loop = 2}, {0.9, 0.2, 0.6}, 150},
    };
    for (const int hour : kEveryHour) {
        for (const Case& c : cases) {
            for (const OpeningEffect opening :
                 {OpeningEffect::None, OpeningEffect::Zoom, OpeningEffect::Spiral,
                  OpeningEffect::Orbit1, OpeningEffect::Orbit2}) {
                RunSetup setup{.clock = c.clock, .rnd = c.rnd, .stopAtFrame = c.stopAtFrame};
                setup.clock.hour = hour;
                ShowRun fresh(setup);
                fresh.playFromRedraw(opening);
                setup.garbage = true;
                setup.keepFresh = SurvivingValuesOf(hour);
                ShowRun dirty(setup);
                dirty.playFromRedraw(opening);
                EXPECT_EQ(dirty.traceText(), fresh.traceText())
                    << "hour " << hour << ", " << c.what << ", opening "
                    << static_cast<int>(opening);
            }
        }
    }
}

// The garbage reaches what a routine reads: a glide that nobody set up goes astray.
TEST(WorkingValues, GarbageShowsInAGlideThatWasNotSetUp) {
    ShowRun fresh;
    platform::RunToEnd(fresh.stage().GlideNumerals());
    ShowRun dirty({.garbage = true});
    platform::RunToEnd(dirty.stage().GlideNumerals());
    EXPECT_NE(dirty.traceText(), fresh.traceText());
    ShowRun kept({.garbage = true, .keepFresh = {"GlideX", "GlideY", "GlideStepX", "GlideStepY"}});
    platform::RunToEnd(kept.stage().GlideNumerals());
    EXPECT_EQ(kept.traceText(), fresh.traceText());
}

} // namespace

// SPDX-License-Identifier: MIT
#include "queloclock/show/dispatcher.h"
#include "queloclock/show/hour_shows.h"
#include "show_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace showtest;
using quelo::OpeningEffect;

// A stage covers the monitor that holds the clock and counts its places from that monitor's
// corner: a clock at the same place on a monitor beside and below the primary plays the very
// frames it plays on the primary.
TEST(StageOnAMonitor, PlaysTheSameFramesAsOnThePrimary) {
    const QPoint monitorPx(1024, 300);
    for (int hour : {1, 4, 9}) {
        ClockSetup setup;
        setup.hour = hour;
        setup.formTwips = QPoint(5000, 4000);
        const quelo::StageInput onPrimary = quelo::ClockSetupInput(setup);
        quelo::StageInput beside = onPrimary;
        // The monitor's corner is in pixels but the clock and the balls are placed in twips: at 15
        // twips to the pixel the shift is (15360, 4500). Origin, form and balls must all move
        // together, or the places counted from the corner would differ.
        const QPoint shift(monitorPx.x() * setup.twipsPerPixel,
                           monitorPx.y() * setup.twipsPerPixel);
        beside.screenOriginPx = monitorPx;
        beside.settings.FormX += shift.x();
        beside.settings.FormY += shift.y();
        for (QPoint& place : beside.ballTopLeftTwips) {
            place += shift;
        }
        quelo::HeadlessStage::Options options;
        // Both stages get the same values, so random choices cannot make the traces differ.
        options.rnd = {0.3, 0.8, 0.1};
        quelo::HeadlessStage a(onPrimary, options);
        quelo::HeadlessStage b(beside, options);
        for (quelo::HeadlessStage* run : {&a, &b}) {
            platform::RunToEnd(run->stage().IrisToClock());
            run->stage().HidePhotograph();
            platform::RunToEnd(quelo::PlayShowFromRedraw(run->stage(), OpeningEffect::Spiral));
        }
        // Comparing the loaded geometry as well tells a fault in loading from one in playing.
        EXPECT_EQ(b.geometry().ClockCX, a.geometry().ClockCX) << "hour " << hour;
        EXPECT_EQ(b.geometry().BallX, a.geometry().BallX) << "hour " << hour;
        EXPECT_EQ(b.geometry().BallY, a.geometry().BallY) << "hour " << hour;
        // Two traces that are almost empty could be equal without proving anything.
        ASSERT_GT(a.trace().frameCount(), 100);
        EXPECT_TRUE(b.trace().frames() == a.trace().frames()) << "hour " << hour;
    }
}

TEST(Iris, ClosesOntoTheClockThenShrinksInsideTheRing) {
    struct Case {
        // phaseTwo is the number of frames after the first forty. The starting widths are 25 +
        // 106.7 = 131.7, 30 + 120 = 150 and 1 pixels; the last is already below 20, so that case
        // has no second phase.
        int hankei, ballSize, phaseTwo;
    };
    // Phase 2 starts from a circle Ball_Size + 2 x RadiusPx wide and stops below 20 pixels.
    const Case cases[] = {{800, 25, 27}, {900, 30, 32}, {0, 1, 0}};
    for (const Case& c : cases) {
        ClockSetup setup;
        setup.hankei = c.hankei;
        setup.ballSize = c.ballSize;
        ShowRun headless({.clock = setup});
        const auto& g = headless.geometry();
        platform::RunToEnd(headless.stage().IrisToClock());

        const auto& ellipses = headless.trace().irisEllipses();
        // Must stop the test on failure, because ellipses[39] is read below.
        ASSERT_EQ(static_cast<int>(ellipses.size()), 40 + c.phaseTwo) << c.hankei;
        EXPECT_EQ(headless.trace().frameCount(), 40 + c.phaseTwo);
        // After phase 1: the circle round the clock, from numeral 9's left and numeral 12's top.
        const QRect round = ellipses[39];
        EXPECT_EQ(round.left(), Pixel(g.BallX[9]));
        EXPECT_EQ(round.top(), Pixel(g.BallY[12]));
        // The rectangle holds whole pixels while the radius is a fraction (800 / 15 = 53.3), hence
        // the tolerance of one.
        EXPECT_NEAR(round.width(), c.ballSize + 2 * g.RadiusPx, 1.0);
        // Phase 1 shows the plain stage; phase 2 the fifteen balls at home round the photograph.
        const TraceFrame& first = headless.trace().frames().front();
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].kind, TraceOp::kClear);
        // Index 40 is the first frame of phase 2. Its 16 operations are something before the balls
        // and then the balls, so index 15 is sprite 15. The loop does not run for the case without
        // a second phase.
        for (int f = 40; f < headless.trace().frameCount(); ++f) {
            const TraceFrame& frame = headless.trace().frames()[static_cast<std::size_t>(f)];
            ASSERT_EQ(frame.size(), 16u);
            EXPECT_EQ(frame[15],
                      (TraceOp{TraceOp::kDraw, 15, Pixel(g.BallX[15]), Pixel(g.BallY[15])}));
            EXPECT_GE(ellipses[static_cast<std::size_t>(f)].width(), 20);
        }
    }
}

TEST(Iris, StartsAsTheLargestCentredCircleOfAWideScreen) {
    ClockSetup setup;
    setup.screenPx = QSize(1920, 1080);
    ShowRun headless({.clock = setup});
    platform::RunToEnd(headless.stage().IrisToClock());
    const QRect first = headless.trace().irisEllipses().front();
    // One step of forty from the circle (420, 0, 1080 x 1080).
    EXPECT_NEAR(first.left(), 420 + (headless.geometry().BallX[9] - 420) / 40, 1.0);
    // The end width is 131.7, so one step takes off 948.3 / 40 = 23.7 and leaves about 1056.3.
    EXPECT_NEAR(first.width(), 1080 - (1080 - (25 + 2 * 800 / 15.0)) / 40, 1.0);
}

TEST(GlideNumerals, ReachesTheEndPlacesInTwentyFramesWithTheHandsAtHome) {
    ShowRun headless;
    quelo::StageState& s = headless.state();
    const auto& g = headless.geometry();
    for (int i = 1; i <= 12; ++i) {
        s.GlideX[i] = 100 + i;
        s.GlideY[i] = 50;
        // The step is start minus end, so GlideNumerals has to subtract it. Numeral 1 goes from
        // 101 to 307: its step is -206 / 20 = -10.3, and taking that off twenty times adds 206.
        s.GlideStepX[i] = (s.GlideX[i] - (300 + 7 * i)) / 20;
        s.GlideStepY[i] = (s.GlideY[i] - 400) / 20;
    }
    platform::RunToEnd(headless.stage().GlideNumerals());
    const auto& frames = headless.trace().frames();
    ASSERT_EQ(frames.size(), 20u);
    for (const TraceFrame& frame : frames) {
        // A clear and then the sprites in order 1 to 15, so the index in the frame equals the
        // sprite number in the checks below.
        ASSERT_EQ(frame.size(), 16u);
        EXPECT_EQ(frame[0].kind, TraceOp::kClear);
        for (int i = 1; i <= 15; ++i) {
            EXPECT_EQ(frame[static_cast<std::size_t>(i)].sprite, i);
        }
        // Sprite 13 keeps its home place in every frame while the numerals move.
        EXPECT_EQ(frame[13].x, Pixel(g.BallX[13]));
    }
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(DrawOf(frames.back(), i)->x, 300 + 7 * i);
        EXPECT_EQ(DrawOf(frames.back(), i)->y, 400);
    }
}

TEST(MirrorNumeralRing, GlidesOntoTheHomePlacesOfTheMirroredRing) {
    struct Case {
        double rnd;
        // Element 0 is filler, as numerals count from 1. Across the 12-6 axis numeral i goes to 12
        // - i and 12 stays. Across the 3-9 axis 1 to 5 go to 6 - i, 6 goes to 12, and 7 to 12 go
        // to 18 - i, so 3 and 9 stay.
        std::array<int, 13> place; // the home place numeral i takes
    };
    const Case cases[] = {
        {0.2, {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 12}}, // across the 12-6 axis
        {0.7, {0, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7, 6}}, // across the 3-9 axis
    };
    for (const Case& c : cases) {
        ShowRun headless({.rnd = {c.rnd}});
        quelo::StageState& s = headless.state();
        const auto& g = headless.geometry();
        for (int i = 1; i <= 12; ++i) {
            s.RingX[i] = 10 * i; // anywhere: the targets are always the home places
            s.RingY[i] = 20;
        }
        platform::RunToEnd(headless.stage().MirrorNumeralRing());
        ASSERT_EQ(headless.trace().frameCount(), 20);
        for (int i = 1; i <= 12; ++i) {
            const int j = c.place[static_cast<std::size_t>(i)];
            // The ring must hold the home value exactly, not a sum of twenty steps that only comes
            // close; the drawn places are compared as pixels.
            EXPECT_EQ(s.RingX[i], g.BallX[j]) << "numeral " << i;
            EXPECT_EQ(DrawOf(headless.trace().frames().back(), i)->x, Pixel(g.BallX[j]));
            EXPECT_EQ(DrawOf(headless.trace().frames().back(), i)->y, Pixel(g.BallY[j]));
        }
    }
}

TEST(MirrorAcrossRandomAxis, TakesTheRingInSavedDownFromTheDrawnPlace) {
    struct Case {
        double rnd;
        // Numeral i takes place j0 + 1 - i, plus 12 when that is below 1. With j0 = 1, numeral 2
        // gets 0 and so 12. A numeral stays where twice its number equals j0 + 1, give or take 12,
        // which an even j0 never allows.
        std::array<int, 13> place; // the place numeral i takes
    };
    const Case cases[] = {
        {0.0, {0, 1, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},       // j0 = 1: 1 and 7 stay
        {10.5 / 12, {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 12}}, // j0 = 11: 12 and 6 stay
        {0.9999, {0, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},    // j0 = 12: none stays
    };
    for (const Case& c : cases) {
        ShowRun headless({.rnd = {c.rnd}});
        quelo::StageState& s = headless.state();
        for (int i = 1; i <= 12; ++i) {
            // Each place has its own value, so the number found in the ring tells which place it
            // came from.
            s.SavedX[i] = 100 + i;
            s.SavedY[i] = 200 + i;
        }
        headless.stage().MirrorAcrossRandomAxis();
        // The routine only works out RingX and RingY; it presents no frame.
        EXPECT_EQ(headless.trace().frameCount(), 0);
        for (int i = 1; i <= 12; ++i) {
            const int j = c.place[static_cast<std::size_t>(i)];
            EXPECT_EQ(s.RingX[i], 100 + j) << "rnd " << c.rnd << " numeral " << i;
            EXPECT_EQ(s.RingY[i], 200 + j) << "rnd " << c.rnd << " numeral " << i;
        }
    }
}

TEST(ToInt16, RoundsHalvesToEvenAndStopsAtTheEndsOfTheRange) {
    struct Case {
        // Values beyond the range stop at its ends instead of wrapping round: 32767.6 would round
        // to 32768 and is held at 32767. NaN becomes 0.
        double value;
        int stored;
    };
    const Case cases[] = {
        {2.5, 2},         {3.5, 4},     {-2.5, -2},         {-0.4, 0},       {32767.4, 32767},
        {32767.6, 32767}, {1e9, 32767}, {-32768.5, -32768}, {-1e12, -32768}, {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quelo::ToInt16(c.value), c.stored) << c.value;
    }
}

TEST(RandomRingCentre, LiesAtLeastTheRingRadiusFromTheTopAndLeftEdges) {
    struct Case {
        double rnd;
        double x, y;
    };
    // RadiusPx 53.3 on 1024 x 768: Int(53.3 + Rnd x 918.3) across, Int(53.3 + Rnd x 662.3) down.
    const Case cases[] = {{0.0, 53, 53}, {0.5, 512, 384}, {0.999999, 971, 715}};
    for (const Case& c : cases) {
        // The single value is cycled, so it serves both directions. For 0.5 the sums are 53.3 +
        // 459.2 = 512.5 and 53.3 + 331.2 = 384.5, cut to 512 and 384.
        ShowRun run({.rnd = {c.rnd}});
        const quelo::Place centre = run.stage().RandomRingCentre();
        EXPECT_EQ(centre.x, c.x) << c.rnd;
        EXPECT_EQ(centre.y, c.y) << c.rnd;
        // The centre is also left in the state, and must agree with the place returned.
        EXPECT_EQ(run.state().CircleCX, c.x);
        EXPECT_EQ(run.state().CircleCY, c.y);
    }
}

TEST(Dispatcher, PicksTheOpeningEffectOnlyWhenTheNumeralsShowNumbers) {
    struct Case {
        // The first four cases put one value in each quarter of the range; the last repeats 0.1
        // with numbers off, where the draw must not matter.
        double rnd;
        bool numbers;
        OpeningEffect effect;
    };
    const Case cases[] = {
        {0.1, true, OpeningEffect::Zoom},   {0.3, true, OpeningEffect::Spiral},
        {0.6, true, OpeningEffect::Orbit1}, {0.9, true, OpeningEffect::Orbit2},
        {0.1, false, OpeningEffect::None},
    };
    for (const Case& c : cases) {
        ShowRun headless({.clock = {.numeralsShowNumbers = c.numbers}, .rnd = {c.rnd}});
        EXPECT_EQ(quelo::ChooseOpeningEffect(headless.stage()), c.effect) << c.rnd;
    }
    // Checking the first and last show by address catches a table shifted by one, which the null
    // checks alone would miss.
    EXPECT_EQ(quelo::HourShowOf(1), &quelo::HourShow1);
    for (const int hour : kEveryHour) {
        EXPECT_NE(quelo::HourShowOf(hour), nullptr) << "hour " << hour;
    }
    EXPECT_EQ(quelo::HourShowOf(12), &quelo::HourShow12);
    EXPECT_EQ(quelo::HourShowOf(0), nullptr);
    EXPECT_EQ(quelo::HourShowOf(13), nullptr);
}

TEST(Dispatcher, IrisThenPlainClockThenTheNextWholeSecondThenTheShow) {
    ShowRun headless(
        {.clock = {.loop = 1, .numeralsShowNumbers = false}, .clockTime = QTime(10, 0, 0, 400)});
    // The clock starts 400 ms into a second, so there is a real wait before the show. With numbers
    // off no opening is played, and the frames add up to 67 + 1 + 61 = 129.
    platform::RunToEnd(quelo::RunDispatcher(headless.stage()));

    // 67 iris frames, the redraw on the plain stage, then the hour 1 show of one cycle.
    EXPECT_TRUE(headless.trace().photographHidden());
    EXPECT_TRUE(IsRedraw(headless.frame(68)));
    EXPECT_EQ(headless.trace().frameCount(), 67 + 1 + 61);
}

TEST(Dispatcher, RunsNoShowForAnHourWithout) {
    ClockSetup setup;
    setup.hour = 0;
    ShowRun headless({.clock = setup});
    // Zoom is asked for on purpose: without a show for the hour, the opening is left out too and
    // just the redraw remains.
    platform::RunToEnd(quelo::PlayShowFromRedraw(headless.stage(), OpeningEffect::Zoom));
    ASSERT_EQ(headless.trace().frameCount(), 1);
    EXPECT_TRUE(IsRedraw(headless.trace().frames()[0]));
}

} // namespace

// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage_back_buffer.h"
#include "show_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;

// On the default 1024 x 768 screen at 15 twips per pixel the ring radius R is 800 / 15, about
// 53.3: a swell runs r = R, R + 5, ..., R + 105 (22 frames) and a shrink 3R, ..., 3R - 105 = 55.
constexpr int kPhaseFrames = 22;

// The show of hour 5 alone; Rnd 0.5 gives the speed Int(7 x 0.5 + 4) = 7.
RunSetup HourFive(int loop, int stopAtFrame = 0, std::optional<QPoint> form = std::nullopt) {
    return {.clock = {.loop = loop, .formTwips = form, .hour = 5},
            .rnd = {0.5},
            .stopAtFrame = stopAtFrame};
}

TEST(HourShow5, SwellsAndShrinksForEachCycleThenRedraws) {
    struct Case {
        int loop;
        int frames;
    };
    const Case cases[] = {
        {10, 10 * 2 * kPhaseFrames + 1}, // 440 frames and the redraw
        {1, 2 * kPhaseFrames + 1},       // one swell, the homeward shrink, the redraw
        {0, 1},
        {-4, 1},
    };
    for (const Case& c : cases) {
        ShowRun run(HourFive(c.loop));
        run.playShow();
        ASSERT_EQ(run.frameCount(), c.frames) << c.loop;
        EXPECT_TRUE(IsRedraw(run.frame(c.frames))) << c.loop;
    }
}

TEST(HourShow5, TheWheelStartsOnTheClockAndMovesRightAndDownAtRingSize) {
    ShowRun run(HourFive(10));
    run.playShow();
    // Centre (512, 384) moved by 7 each way; numerals 0.8 x 25 = 20 wide, corner 10 up and left.
    // Numeral 3 lies 53 right of the centre; 12 is a hair left of straight above: (-1, -54).
    EXPECT_EQ(*DrawOf(run.frame(1), 3),
              (TraceOp{TraceOp::kZoomed, 3, 519 + 53 - 10, 391 - 10, 20}));
    EXPECT_EQ(*DrawOf(run.frame(1), 12),
              (TraceOp{TraceOp::kZoomed, 12, 519 - 1 - 10, 391 - 54 - 10, 20}));
    // The last swell frame: radius R + 105 = 158.3, zoom 2.375, sprites 59.375 -> 59 wide.
    EXPECT_EQ(DrawOf(run.frame(kPhaseFrames), 3)->size, 59);
    // Hands at home, after the numerals, at full size.
    const TraceFrame& first = run.frame(1);
    ASSERT_EQ(first.size(), 1u + 12 + 3);
    EXPECT_EQ(first[13], (TraceOp{TraceOp::kDraw, 13, Pixel(run.geometry().BallX[13]),
                                  Pixel(run.geometry().BallY[13])}));
}

TEST(HourShow5, TurnsAtAnEdgeWithTheRingRadiusAsMargin) {
    // Centre (964, 708): 964 + 7 + 53.3 and 708 + 7 + 53.3 pass the right and bottom edges, so
    // both directions turn in the first frame, which already moves the wheel up and left.
    ShowRun corner(HourFive(1, 0, QPoint(964 * 15, 708 * 15)));
    corner.playShow();
    EXPECT_EQ(*DrawOf(corner.frame(1), 3),
              (TraceOp{TraceOp::kZoomed, 3, 957 + 53 - 10, 701 - 10, 20}));
    // Centre (960, 700): 967 + 53.3 stays inside, so the wheel moves on right and down.
    ShowRun inside(HourFive(1, 0, QPoint(960 * 15, 700 * 15)));
    inside.playShow();
    EXPECT_EQ(*DrawOf(inside.frame(1), 3),
              (TraceOp{TraceOp::kZoomed, 3, 967 + 53 - 10, 707 - 10, 20}));
    // From (800, 384) the centre stays 53.3 inside the right edge through the whole swell, so
    // the wheel, swollen to radius 158.3, runs on past the edge: centre (954, 538) in the last
    // swell frame, numeral 3 59 wide with its corner 158 - 29.7 right of it.
    ShowRun swollen(HourFive(1, 0, QPoint(800 * 15, 384 * 15)));
    swollen.playShow();
    EXPECT_EQ(*DrawOf(swollen.frame(kPhaseFrames), 3),
              (TraceOp{TraceOp::kZoomed, 3, 1082, 508, 59}));
}

TEST(HourShow5, APressDuringASwellEndsWithTheHomewardShrinkOntoTheClockCentre) {
    for (const int stopAt : {1, 5, kPhaseFrames}) {
        ShowRun run(HourFive(10, stopAt));
        run.playShow();
        // The swell runs out, the wheel shrinks straight home, the clock is redrawn.
        ASSERT_EQ(run.frameCount(), 2 * kPhaseFrames + 1) << stopAt;
        // Last shrink frame: centre exactly (512, 384), radius 55, zoom 0.825: 20.625 -> 21
        // wide, corner 10.3125 up and left of the ring point.
        EXPECT_EQ(*DrawOf(run.frame(2 * kPhaseFrames), 3),
                  (TraceOp{TraceOp::kZoomed, 3, 557, 374, 21}))
            << stopAt;
        EXPECT_TRUE(IsRedraw(run.frame(2 * kPhaseFrames + 1))) << stopAt;
    }
}

TEST(HourShow5, APressDuringAShrinkGlidesTheNumeralsHomeAtFullSize) {
    for (const int stopAt : {kPhaseFrames + 1, 30, 2 * kPhaseFrames}) {
        ShowRun run(HourFive(10, stopAt));
        run.playShow();
        // The shrink runs out (its centre moved on to 512 + 44 x 7 = 820, 384 + 44 x 7 = 692),
        // then 20 frames of the numerals at full size from the last zoomed corners, the redraw.
        const int glideStart = 2 * kPhaseFrames + 1;
        ASSERT_EQ(run.frameCount(), 2 * kPhaseFrames + 20 + 1) << stopAt;
        const TraceOp last = *DrawOf(run.frame(glideStart - 1), 3);
        EXPECT_EQ(last, (TraceOp{TraceOp::kZoomed, 3, 865, 682, 21}));
        // The corner 864.6875 moves a twentieth of the way to numeral 3's home.
        const double homeX = run.geometry().BallX[3];
        const TraceOp first = *DrawOf(run.frame(glideStart), 3);
        EXPECT_EQ(first, (TraceOp{TraceOp::kDraw, 3, Pixel(864.6875 - (864.6875 - homeX) / 20),
                                  Pixel(681.6875 - (681.6875 - run.geometry().BallY[3]) / 20)}));
        EXPECT_TRUE(run.allAtHome(glideStart + 19)) << stopAt;
        EXPECT_TRUE(IsRedraw(run.frame(glideStart + 20))) << stopAt;
    }
}

TEST(HourShow5, APressDuringTheHomewardShrinkChangesNothing) {
    ShowRun run(HourFive(3, 5 * kPhaseFrames + 3));
    run.playShow();
    ASSERT_EQ(run.frameCount(), 3 * 2 * kPhaseFrames + 1);
    EXPECT_TRUE(IsRedraw(run.frame(run.frameCount())));
}

TEST(HourShow5, RingsOfNoOrAWildRadiusAndAClockFarOffStillEnd) {
    struct Case {
        const char* what;
        int hankei;
        QPoint form;
        int frames;
    };
    const Case cases[] = {
        // Radius 0: each swell and shrink is the one radius 0, at the ring's zoom 0.8.
        {"no ring", 0, {7680, 5760}, 2 * 2 + 1},
        // A negative radius has no swell and no shrink at all.
        {"negative ring", -800, {7680, 5760}, 1},
        // Radius 32767 / 15: Int(2R / 5) + 1 = 874 frames a swell, always turned by the margin.
        {"largest ring", 32767, {7680, 5760}, 2 * 2 * 874 + 1},
        // A centre beyond the 16-bit range starts the wheel from the range's end.
        {"far off", 800, {-900000, 900000}, 2 * 2 * kPhaseFrames + 1},
    };
    for (const Case& c : cases) {
        RunSetup setup = HourFive(2, 0, c.form);
        setup.clock.hankei = c.hankei;
        ShowRun run(setup);
        run.playShow();
        ASSERT_EQ(run.frameCount(), c.frames) << c.what;
        EXPECT_TRUE(IsRedraw(run.frame(c.frames))) << c.what;
        if (c.frames > 1) {
            // Every wheel starts at the ring radius, zoom 0.8.
            EXPECT_EQ(DrawOf(run.frame(1), 1)->size, 20) << c.what;
        }
    }
    // From (-32768, 32767) the first frame turns the wheel right and up, into the range.
    ShowRun far(HourFive(1, 0, QPoint(-900000, 900000)));
    far.playShow();
    EXPECT_EQ(*DrawOf(far.frame(1), 3),
              (TraceOp{TraceOp::kZoomed, 3, -32761 + 53 - 10, 32760 - 10, 20}));
}

// The picture a real back buffer holds after the show of hour 5, or after a plain redraw of the
// clock alone.
QImage BackBufferAfter(const ClockSetup& clock, bool playShow) {
    quelo::StageGeometry geometry;
    quelo::StageState state;
    quelo::LoadStage(geometry, state, quelo::ClockSetupInput(clock));
    quelo::StageBackBuffer buffer(clock.screenPx, 0, clock.ballSize,
                                  DistinctSprites(clock.ballSize, 0), platform::Raster(),
                                  quelo::StageBackBuffer::Updates::ChangedAreas, {});
    buffer.hidePhotograph();
    platform::ScriptedRandom random({0.999});
    quelo::WaitingClock waits(clock.handsAt);
    quelo::Stage stage(geometry, state, buffer, random, waits, waits);
    if (playShow) {
        platform::RunToEnd(quelo::HourShow5(stage));
    } else {
        platform::RunToEnd(stage.RedrawStage());
    }
    return buffer.backBuffer().image();
}

TEST(HourShow5, LeavesNothingOfTheSwollenWheelBehind) {
    // Stretched numerals over each other, over the hands and past the screen's edges: every
    // clear takes them away, and the show ends on the plain clock.
    struct Case {
        const char* what;
        int hankei;
        QPoint form;
    };
    const Case cases[] = {
        {"defaults", 800, {3840, 2880}},
        {"near a corner", 900, {600, 600}},
        {"largest ring", 32767, {3840, 2880}},
        {"far off", 800, {-900000, 900000}},
    };
    for (const Case& c : cases) {
        const ClockSetup clock{
            .screenPx = {512, 384}, .hankei = c.hankei, .loop = 2, .formTwips = c.form};
        EXPECT_EQ(BackBufferAfter(clock, true), BackBufferAfter(clock, false)) << c.what;
    }
}

} // namespace

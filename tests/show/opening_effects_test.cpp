// SPDX-License-Identifier: MIT
#include "queloclock/face/ring_geometry.h"
#include "queloclock/show/dispatcher.h"
#include "queloclock/show/opening_effects.h"
#include "show_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;
using quelo::OpeningEffect;

// A run for an opening effect alone, with numeral h as the hour's own.
RunSetup Effect(ClockSetup clock, int h, std::vector<double> rnd, int stopAtFrame = 0) {
    return {.clock = clock, .rnd = std::move(rnd), .stopAtFrame = stopAtFrame, .stageHour = h};
}

TEST(OpeningEffects, EachEndsWithTheClockRedrawnAfterItsFrames) {
    struct Case {
        OpeningEffect effect;
        int frames;
    };
    // Zoom: 10 to the wall, 10 to the centre, 12 + 12 zoom, 1 landing, 10 + 10 back, redraw.
    // Spiral: 61 out, 31 in, 1 landing, 24 zoom, 31 out, 61 back, redraw.
    // Orbit: 10 to the path, 2 x 126 on it, 10 home, redraw.
    const Case cases[] = {{OpeningEffect::Zoom, 66},
                          {OpeningEffect::Spiral, 211},
                          {OpeningEffect::Orbit1, 273},
                          {OpeningEffect::Orbit2, 273}};
    for (const Case& c : cases) {
        ShowRun run(Effect({}, 5, {0.3}));
        run.playOpening(c.effect);
        ASSERT_EQ(run.frameCount(), c.frames) << static_cast<int>(c.effect);
        EXPECT_TRUE(IsRedraw(run.frames().back()));
        // The other fourteen stand at home in every frame but the redraw.
        const auto& g = run.geometry();
        for (const TraceFrame& frame : run.frames()) {
            if (const auto other = DrawOf(frame, 11); other && frame.size() > 2) {
                EXPECT_EQ(other->x, Pixel(g.BallX[11]));
            }
        }
    }
}

TEST(HourBallZoom, FliesFirstToAWallOnTheFarSideOfTheScreen) {
    enum Wall { kTop, kRight, kBottom, kLeft };
    struct Case {
        const char* where;
        int h;
        QPoint form; // clock centre, twips
        Wall coin0, coin1;
        bool onMiddleLine = false;
    };
    // 1024 x 768 pixels, 15 twips each: the screen centre is (7680, 5760) twips.
    const Case cases[] = {
        {"lower right", 3, {11520, 8640}, kTop, kLeft},
        {"upper right", 3, {11520, 2880}, kBottom, kLeft},
        {"lower left", 3, {3840, 8640}, kTop, kRight},
        {"upper left", 3, {3840, 2880}, kRight, kBottom},
        // Numeral 12 then stands exactly on the middle line, which counts as the left half.
        {"on the middle line, upper", 12, {7868, 5760}, kRight, kBottom, true},
    };
    for (const Case& c : cases) {
        for (const int coin : {0, 1}) {
            ClockSetup setup;
            setup.formTwips = c.form;
            ShowRun run(Effect(setup, c.h, {coin == 0 ? 0.25 : 0.75, 0.5}));
            const auto& g = run.geometry();
            ASSERT_TRUE(!c.onMiddleLine || g.BallX[c.h] == g.ScreenCX);
            platform::RunToEnd(quelo::HourBallZoom(run.stage()));
            const TraceOp atWall = *DrawOf(run.frame(10), c.h);
            const Wall expected = coin == 0 ? c.coin0 : c.coin1;
            const bool onWall[] = {atWall.y == 0, atWall.x == 1024 - 25, atWall.y == 768 - 25,
                                   atWall.x == 0};
            EXPECT_TRUE(onWall[expected])
                << c.where << " coin " << coin << ": " << atWall.x << "," << atWall.y;
        }
    }
}

TEST(HourBallZoom, ZoomActGrowsAndShrinksInStepsOfTwenty) {
    struct Case {
        int ballSize, growFrames, largestGrown, firstShrunk, lastShrunk;
    };
    // From Ball_Size up to 10 x Ball_Size and back down, both ends included where they fall.
    const Case cases[] = {{30, 14, 290, 300, 40}, {25, 12, 245, 250, 30}, {20, 10, 200, 200, 20}};
    for (const Case& c : cases) {
        ClockSetup setup;
        setup.ballSize = c.ballSize;
        ShowRun run(Effect(setup, 2, {0.5}));
        platform::RunToEnd(quelo::HourBallZoom(run.stage()));
        std::vector<int> sizes;
        for (const TraceFrame& frame : run.frames()) {
            if (const auto zoomed = DrawOf(frame, 2); zoomed && zoomed->kind == TraceOp::kZoomed) {
                sizes.push_back(zoomed->size);
                // Centred on the screen centre (512, 384).
                EXPECT_NEAR(zoomed->x + zoomed->size / 2.0, 512, 0.5);
            }
        }
        const auto grow = static_cast<std::size_t>(c.growFrames);
        ASSERT_EQ(sizes.size(), 2 * grow) << c.ballSize;
        EXPECT_EQ(sizes.front(), c.ballSize);
        EXPECT_EQ(sizes[grow - 1], c.largestGrown);
        EXPECT_EQ(sizes[grow], c.firstShrunk);
        EXPECT_EQ(sizes.back(), c.lastShrunk);
        // The landing at the centre is drawn on top of the last zoomed frame, without a clear.
        const TraceFrame& landing = run.frame(10 + 10 + 2 * c.growFrames + 1);
        ASSERT_EQ(landing.size(), 1u);
        EXPECT_EQ(landing[0], (TraceOp{TraceOp::kDraw, 2, Pixel(512 - c.ballSize / 2.0),
                                       Pixel(384 - c.ballSize / 2.0)}));
    }
}

TEST(HourBallSpiral, ReturnsToItsOwnClockAngleRoundTheClockCentre) {
    for (const double direction : {0.2, 0.8}) {
        ClockSetup setup;
        setup.formTwips = QPoint(3005, 9005);
        ShowRun run(Effect(setup, 4, {direction}));
        platform::RunToEnd(quelo::HourBallSpiral(run.stage()));
        const auto& g = run.geometry();
        const QPoint offset = quelo::PolarOffset(quelo::DialAngle(20), g.RadiusPx);
        const TraceOp last = *DrawOf(run.frame(210), 4);
        EXPECT_EQ(last.x, Pixel(offset.x() + g.ClockCX - 12.5));
        EXPECT_EQ(last.y, Pixel(offset.y() + g.ClockCY - 12.5));
    }
}

// Orbit frames on the laps: after the 10 frames onto the path, 2 x 126.
constexpr int kFirstLapFrame = 11;
constexpr int kLastLapFrame = 10 + 252;

TEST(HourBallOrbit, ModeTwoTurnsOverLikeACoin) {
    struct Case {
        int ballSize;
        int framesWithoutTheNumeral;
    };
    // The scale passes zero as about +-0.04: 0 pixels at sizes of 12 or less, 1 pixel above.
    const Case cases[] = {{12, 16}, {13, 0}, {20, 0}, {25, 0}, {30, 0}};
    for (const Case& c : cases) {
        ClockSetup setup;
        setup.ballSize = c.ballSize;
        ShowRun run(Effect(setup, 3, {0.5}));
        platform::RunToEnd(quelo::HourBallOrbit(run.stage(), 2));
        const auto& g = run.geometry();
        const double axisX = 0.8 * g.StageW / 2;
        const double axisY = 0.3 * g.StageH / 2;
        int without = 0;
        int mirrored = 0;
        for (int f = kFirstLapFrame; f <= kLastLapFrame; ++f) {
            const auto drawn = DrawOf(run.frame(f), 3);
            if (!drawn) {
                ++without;
                continue;
            }
            ASSERT_EQ(drawn->kind, TraceOp::kZoomed);
            mirrored += drawn->size < 0 ? 1 : 0;
            // Centred on the ellipse whatever the sign of the size.
            const double a = 0.05 * ((f - kFirstLapFrame) % 126);
            EXPECT_NEAR(drawn->x + drawn->size / 2.0, std::cos(a) * axisX + g.ScreenCX, 1.0);
            EXPECT_NEAR(drawn->y + drawn->size / 2.0, std::sin(a) * axisY + g.ScreenCY, 1.0);
        }
        EXPECT_EQ(without, c.framesWithoutTheNumeral) << "ball size " << c.ballSize;
        EXPECT_GT(mirrored, 100) << "ball size " << c.ballSize;
    }
}

TEST(HourBallOrbit, ModeOneGrowsToOverFourTimesAtTheBottom) {
    ShowRun run(Effect({}, 6, {0.5}));
    platform::RunToEnd(quelo::HourBallOrbit(run.stage(), 1));
    int largest = 0;
    for (int f = kFirstLapFrame; f <= kLastLapFrame; ++f) {
        const auto drawn = DrawOf(run.frame(f), 6);
        ASSERT_TRUE(drawn);
        EXPECT_GT(drawn->size, 0);
        largest = std::max(largest, drawn->size);
    }
    EXPECT_EQ(largest, 105); // 4.2 x 25
}

TEST(HourBallOrbit, APressOnTheLapsEndsTheEffectWithinOneFrame) {
    for (const int stopAt : {kFirstLapFrame, 100, kLastLapFrame}) {
        ShowRun run(Effect({}, 9, {0.5}, stopAt));
        platform::RunToEnd(quelo::HourBallOrbit(run.stage(), 2));
        ASSERT_EQ(run.frameCount(), stopAt + 1) << stopAt;
        EXPECT_TRUE(IsRedraw(run.frames().back()));
    }
    // Before the laps the press is only noticed on the first lap frame.
    ShowRun early(Effect({}, 9, {0.5}, 3));
    platform::RunToEnd(quelo::HourBallOrbit(early.stage(), 1));
    EXPECT_EQ(early.frameCount(), kFirstLapFrame + 1);
}

TEST(OpeningEffects, ZoomAndSpiralDoNotLookAtAPress) {
    for (const OpeningEffect effect : {OpeningEffect::Zoom, OpeningEffect::Spiral}) {
        ShowRun run(Effect({}, 1, {0.5}, 5));
        run.playOpening(effect);
        EXPECT_GT(run.frameCount(), 60);
        EXPECT_TRUE(run.state().StopShow); // left for the show of the hour
    }
}

} // namespace

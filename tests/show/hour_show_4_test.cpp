#include "show_run.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;

enum class Spin { Clockwise, CounterClockwise };

// The way the face turns from frame a to frame b, read off the line from numeral 6 to numeral
// 12: on a screen whose y grows downwards a clockwise turn has a positive cross product.
Spin SpinBetween(const ShowRunResult& run, int a, int b) {
    const QPoint before = run.place(a, 12) - run.place(a, 6);
    const QPoint after = run.place(b, 12) - run.place(b, 6);
    const int cross = before.x() * after.y() - before.y() * after.x();
    return cross > 0 ? Spin::Clockwise : Spin::CounterClockwise;
}

// A clock whose centre stands at the place, in pixels, on the default screen (1024 x 768, ring
// radius 53.3, speed 7 from Rnd 0.5).
ShowRunOptions ClockAt(int x, int y, int loop) {
    ShowRunOptions options;
    options.setup.formTwips = QPoint(x * 15, y * 15);
    options.setup.loop = loop;
    return options;
}

TEST(HourShow4, TheFirstFrameMovesTheFaceDiagonallyAndTurnsItOneStepClockwise) {
    const ShowRunResult run = RunShow(4, {});
    // Centre (512, 384) + (7, 7); numeral 12 at dial 61 has offset (5, -54) on radius 53.3:
    // (5 + 519 - 12.5, -54 + 391 - 12.5).
    EXPECT_EQ(run.place(1, 12), QPoint(512, 324));
    EXPECT_EQ(SpinBetween(run, 1, 2), Spin::Clockwise);
    // The hands stay at home.
    for (int hand = 13; hand <= 15; ++hand) {
        EXPECT_EQ(run.place(1, hand), QPoint(Pixel(run.home(hand).x()), Pixel(run.home(hand).y())));
    }
}

TEST(HourShow4, ABounceSpinsTheFaceTheWayItWouldRollAlongTheEdge) {
    struct Case {
        const char* bounce;
        QPoint clock;
        int frame; // the frame of the bounce
        Spin after;
    };
    const Case cases[] = {
        // Going right and down from x 964: 971 + 53.3 passes 1024 in the first frame.
        {"right edge going right and down", {964, 384}, 1, Spin::CounterClockwise},
        {"then the bottom edge going left", {964, 384}, 48, Spin::CounterClockwise},
        {"bottom edge going right and down", {512, 708}, 1, Spin::Clockwise},
        {"then the right edge going up", {512, 708}, 66, Spin::Clockwise},
        {"the corner, both edges at once", {964, 708}, 1, Spin::CounterClockwise},
        {"then the top edge going left", {964, 708}, 94, Spin::Clockwise},
        {"then the left edge going down", {964, 708}, 131, Spin::Clockwise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bounce);
        const ShowRunResult run = RunShow(4, ClockAt(c.clock.x(), c.clock.y(), 50));
        EXPECT_EQ(SpinBetween(run, c.frame, c.frame + 1), c.after);
    }
}

TEST(HourShow4, TheShowEndsInTheFrameOfTheLastBounce) {
    struct Case {
        const char* what;
        ShowRunOptions options;
        int lastFlightFrame;
    };
    const Case cases[] = {
        // From (512, 384) the face first passes the bottom edge when 384 + 7k + 53.3 > 768,
        // k = 48.
        {"one bounce", ClockAt(512, 384, 1), 48},
        {"the default ten", {}, 518},
        // A corner hit counts once.
        {"corner, one bounce", ClockAt(964, 708, 1), 1},
        {"corner, two bounces", ClockAt(964, 708, 2), 94},
        // A length below 1 ends after the first frame, even one that bounced.
        {"no bounces", ClockAt(512, 384, 0), 1},
        {"a negative length", ClockAt(512, 384, -4), 1},
        {"a negative length, first frame bounces", ClockAt(964, 384, -4), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShowRunResult run = RunShow(4, c.options);
        // The mirror glide of 20 frames, then the redraw.
        ASSERT_EQ(run.frameCount(), c.lastFlightFrame + 20 + 1);
        EXPECT_TRUE(IsRedraw(run.frame(c.lastFlightFrame + 21)));
    }
}

// With Rnd 0.5 the mirror goes across the 3-9 axis: numeral i lands on the home place of
// kMirrored[i].
constexpr std::array<int, 13> kMirrored = {0, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7, 6};

void ExpectMirrorGlideFrom(const ShowRunResult& run, const std::array<QPointF, 13>& start,
                           int firstGlide) {
    ASSERT_EQ(run.frameCount(), firstGlide + 20);
    for (int i = 1; i <= 12; ++i) {
        const QPointF target = run.home(kMirrored[static_cast<std::size_t>(i)]);
        const QPointF firstStep =
            start[static_cast<std::size_t>(i)] + (target - start[static_cast<std::size_t>(i)]) / 20;
        const QPoint drawn = run.place(firstGlide, i);
        EXPECT_LE(std::abs(drawn.x() - firstStep.x()), 1.0) << "numeral " << i;
        EXPECT_LE(std::abs(drawn.y() - firstStep.y()), 1.0) << "numeral " << i;
        EXPECT_EQ(run.place(firstGlide + 19, i), QPoint(Pixel(target.x()), Pixel(target.y())));
    }
    EXPECT_TRUE(IsRedraw(run.frame(firstGlide + 20)));
}

TEST(HourShow4, AStopEndsWithTheMirrorGlideFromTheLastFrameAndTheRedraw) {
    struct Case {
        const char* phase;
        int stopAt;
        int lastFlightFrame;
    };
    const Case cases[] = {
        {"first frame", 1, 1},
        {"flight", 100, 100},
        // Not looked at: the show ends as it would after the tenth bounce.
        {"mirror glide", 525, 518},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        ShowRunOptions options;
        options.stopAtFrame = c.stopAt;
        const ShowRunResult run = RunShow(4, options);
        std::array<QPointF, 13> start{};
        for (int i = 1; i <= 12; ++i) {
            start[static_cast<std::size_t>(i)] = run.place(c.lastFlightFrame, i);
        }
        ExpectMirrorGlideFrom(run, start, c.lastFlightFrame + 1);
    }
}

TEST(HourShow4, AStopBeforeTheFirstFrameMirrorsTheClockFromHome) {
    ShowRunOptions options;
    options.stoppedBeforeStart = true;
    const ShowRunResult run = RunShow(4, options);
    std::array<QPointF, 13> home{};
    for (int i = 1; i <= 12; ++i) {
        home[static_cast<std::size_t>(i)] = run.home(i);
    }
    ExpectMirrorGlideFrom(run, home, 1);
}

} // namespace

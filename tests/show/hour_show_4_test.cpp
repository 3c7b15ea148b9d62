// SPDX-License-Identifier: MIT
#include "numeral_glide_checks.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;

enum class Spin { Clockwise, CounterClockwise };

// The way the face turns from frame a to frame b, read off the line from numeral 6 to numeral
// 12: on a screen whose y grows downwards a clockwise turn has a positive cross product.
Spin SpinBetween(const ShowRun& run, int a, int b) {
    const QPoint before = PlaceIn(run, a, 12) - PlaceIn(run, a, 6);
    const QPoint after = PlaceIn(run, b, 12) - PlaceIn(run, b, 6);
    const int cross = before.x() * after.y() - before.y() * after.x();
    return cross > 0 ? Spin::Clockwise : Spin::CounterClockwise;
}

// A clock whose centre stands at the place, in pixels, on the default screen (1024 x 768, ring
// radius 53.3, speed 7 from Rnd 0.5).
ClockSetup ClockAt(int x, int y, int loop) {
    return {.loop = loop, .formTwips = QPoint(x * 15, y * 15), .hour = 4};
}

TEST(HourShow4, TheFirstFrameMovesTheFaceDiagonallyAndTurnsItOneStepClockwise) {
    ShowRun run({.clock = {.hour = 4}});
    run.playShow();
    // Centre (512, 384) + (7, 7); numeral 12 at dial 61 has offset (5, -54) on radius 53.3:
    // (5 + 519 - 12.5, -54 + 391 - 12.5).
    EXPECT_EQ(PlaceIn(run, 1, 12), QPoint(512, 324));
    EXPECT_EQ(SpinBetween(run, 1, 2), Spin::Clockwise);
    // The hands stay at home.
    for (int hand = quelo::kHourBallNumber; hand <= quelo::kSecondBallNumber; ++hand) {
        EXPECT_EQ(PlaceIn(run, 1, hand),
                  QPoint(Pixel(HomeOf(run, hand).x()), Pixel(HomeOf(run, hand).y())));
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
        ShowRun run({.clock = ClockAt(c.clock.x(), c.clock.y(), 50)});
        run.playShow();
        EXPECT_EQ(SpinBetween(run, c.frame, c.frame + 1), c.after);
    }
}

TEST(HourShow4, TheShowEndsInTheFrameOfTheLastBounce) {
    struct Case {
        const char* what;
        ClockSetup clock;
        int lastFlightFrame;
    };
    const Case cases[] = {
        // From (512, 384) the face first passes the bottom edge when 384 + 7k + 53.3 > 768,
        // k = 48.
        {"one bounce", ClockAt(512, 384, 1), 48},
        {"the default ten", {.hour = 4}, 518},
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
        ShowRun run({.clock = c.clock});
        run.playShow();
        // The mirror glide of 20 frames, then the redraw.
        ASSERT_EQ(run.frameCount(), c.lastFlightFrame + 20 + 1);
        EXPECT_TRUE(IsRedraw(run.frame(c.lastFlightFrame + 21)));
    }
}

// With Rnd 0.5 the mirror goes across the 3-9 axis: numeral i lands on the home place of
// kMirrored[i].
NumeralPlaces MirroredHomePlaces(const ShowRun& run) {
    constexpr std::array<int, 13> kMirrored = {0, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7, 6};
    NumeralPlaces places{};
    for (int i = 1; i <= 12; ++i) {
        places[static_cast<std::size_t>(i)] = HomeOf(run, kMirrored[static_cast<std::size_t>(i)]);
    }
    return places;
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
        ShowRun run({.clock = {.hour = 4}, .stopAtFrame = c.stopAt});
        run.playShow();
        ExpectGlideThenRedraw(run, PlacesIn(run, c.lastFlightFrame), MirroredHomePlaces(run),
                              c.lastFlightFrame + 1);
    }
}

// A press during the opening effect: the face has not moved, so the mirror glide starts from
// the clock's home places.
TEST(HourShow4, AStopBeforeTheFirstFrameMirrorsTheClockFromHome) {
    ShowRun run({.clock = {.hour = 4}});
    run.state().StopShow = true;
    run.playShow();
    ExpectGlideThenRedraw(run, HomePlaces(run), MirroredHomePlaces(run), 1);
}

// The flight has no frame limit of its own: whatever the clock's place and size, the bounces
// come and end it.
TEST(HourShow4, EndsWhereverTheClockStandsAndWhateverItsSize) {
    struct Case {
        const char* what;
        ClockSetup clock;
    };
    const Case cases[] = {
        {"far off the screen", {.loop = 3, .formTwips = QPoint(-900000, 900000), .hour = 4}},
        {"ring wider than the screen", {.hankei = 32767, .loop = 3, .hour = 4}},
        {"negative ring", {.hankei = -32768, .loop = 3, .hour = 4}},
        {"tiny screen", {.screenPx = {40, 30}, .loop = 3, .hour = 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowRun run({.clock = c.clock});
        run.playShow();
        ASSERT_GT(run.frameCount(), 21);
        EXPECT_TRUE(IsRedraw(run.frame(run.frameCount())));
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#pragma once

#include "show_test_support.h"

#include <QPoint>
#include <QPointF>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace showtest {

// Where the frame shows the sprite: its last plain draw in the frame, since draws left in the
// back buffer before a frame's clear are listed first.
inline QPoint PlaceIn(const TraceFrame& frame, int sprite) {
    const auto op = std::find_if(frame.rbegin(), frame.rend(), [&](const TraceOp& o) {
        return o.kind == TraceOp::kDraw && o.sprite == sprite;
    });
    EXPECT_NE(op, frame.rend()) << "sprite " << sprite << " is not drawn";
    return op == frame.rend() ? QPoint() : QPoint(op->x, op->y);
}

inline QPoint PlaceIn(const ShowRun& run, int frame, int sprite) {
    return PlaceIn(run.frame(frame), sprite);
}

inline QPointF HomeOf(const ShowRun& run, int sprite) {
    const auto i = static_cast<std::size_t>(sprite);
    return {run.geometry().BallX[i], run.geometry().BallY[i]};
}

using NumeralPlaces = std::array<QPointF, quelo::kNumeralCount + 1>;

inline NumeralPlaces PlacesIn(const ShowRun& run, int frame) {
    NumeralPlaces places{};
    for (int i = 1; i <= quelo::kNumeralCount; ++i) {
        places[static_cast<std::size_t>(i)] = PlaceIn(run, frame, i);
    }
    return places;
}

inline NumeralPlaces HomePlaces(const ShowRun& run) {
    NumeralPlaces places{};
    for (int i = 1; i <= quelo::kNumeralCount; ++i) {
        places[static_cast<std::size_t>(i)] = HomeOf(run, i);
    }
    return places;
}

// The numerals glide in a straight line from the start places onto the targets in the 20
// frames from firstGlide on (the first step a twentieth of the way, to within the rounding of
// the start), and the clock is redrawn at home in the frame after, the last of the run.
inline void ExpectGlideThenRedraw(const ShowRun& run, const NumeralPlaces& start,
                                  const NumeralPlaces& target, int firstGlide) {
    ASSERT_EQ(run.frameCount(), firstGlide + 20);
    for (int i = 1; i <= quelo::kNumeralCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const QPointF firstStep = start[at] + (target[at] - start[at]) / 20;
        const QPoint drawn = PlaceIn(run, firstGlide, i);
        EXPECT_LE(std::abs(drawn.x() - firstStep.x()), 1.0) << "numeral " << i;
        EXPECT_LE(std::abs(drawn.y() - firstStep.y()), 1.0) << "numeral " << i;
        EXPECT_EQ(PlaceIn(run, firstGlide + 19, i),
                  QPoint(Pixel(target[at].x()), Pixel(target[at].y())))
            << "numeral " << i;
    }
    EXPECT_TRUE(IsRedraw(run.frame(firstGlide + 20)));
}

// The stop path and the usual end: from where frame `from` drew the numerals straight home.
inline void ExpectGlideHomeFrom(const ShowRun& run, int from, int firstGlide) {
    ExpectGlideThenRedraw(run, PlacesIn(run, from), HomePlaces(run), firstGlide);
}

} // namespace showtest

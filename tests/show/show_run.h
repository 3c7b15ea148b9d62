#pragma once

#include "queloclock/show/dispatcher.h"
#include "show_test_support.h"

#include <QPointF>
#include <algorithm>
#include <gtest/gtest.h>

namespace showtest {

// One hour show run headless from fresh tables, with the settings, random values and stop given.

struct ShowRunOptions {
    ClockSetup setup;
    std::vector<double> rnd{0.5};
    int stopAtFrame = 0;
    bool stoppedBeforeStart = false;
};

struct ShowRunResult {
    std::vector<TraceFrame> frames;
    quelo::StageState state;

    int frameCount() const { return static_cast<int>(frames.size()); }
    const TraceFrame& frame(int number) const {
        return frames.at(static_cast<std::size_t>(number - 1));
    }
    // Where the frame shows the sprite: its last draw in the frame.
    QPoint place(int number, int sprite) const {
        const TraceFrame& f = frame(number);
        const auto op = std::find_if(f.rbegin(), f.rend(), [&](const TraceOp& o) {
            return o.kind == TraceOp::kDraw && o.sprite == sprite;
        });
        EXPECT_NE(op, f.rend()) << "sprite " << sprite << " in frame " << number;
        return op == f.rend() ? QPoint() : QPoint(op->x, op->y);
    }
    QPointF home(int sprite) const {
        return {state.BallX[static_cast<std::size_t>(sprite)],
                state.BallY[static_cast<std::size_t>(sprite)]};
    }
};

inline ShowRunResult RunShow(int hour, const ShowRunOptions& o) {
    ClockSetup setup = o.setup;
    setup.hour = hour;
    HeadlessStage::Options options;
    options.rnd = o.rnd;
    options.stopAtFrame = o.stopAtFrame;
    HeadlessStage headless(quelo::ClockSetupInput(setup), options);
    headless.state().StopShow = o.stoppedBeforeStart;
    quelo::HourShowOf(hour)(headless.stage());
    return {headless.trace().frames(), headless.state()};
}

} // namespace showtest

namespace showtest {

// The numerals glide from where frame `from` drew them straight home in the 20 frames from
// `firstGlide` on, and the clock is redrawn at home in the frame after, the show's last.
inline void ExpectGlideHomeFrom(const ShowRunResult& run, int from, int firstGlide) {
    ASSERT_EQ(run.frameCount(), firstGlide + 20);
    for (int i = 1; i <= 12; ++i) {
        const QPointF start = run.place(from, i);
        const QPointF firstStep = start + (run.home(i) - start) / 20;
        const QPoint drawn = run.place(firstGlide, i);
        EXPECT_LE(std::abs(drawn.x() - firstStep.x()), 1.0) << "numeral " << i;
        EXPECT_LE(std::abs(drawn.y() - firstStep.y()), 1.0) << "numeral " << i;
        EXPECT_EQ(run.place(firstGlide + 19, i),
                  QPoint(Pixel(run.home(i).x()), Pixel(run.home(i).y())))
            << "numeral " << i;
    }
    EXPECT_TRUE(IsRedraw(run.frame(firstGlide + 20)));
}

} // namespace showtest

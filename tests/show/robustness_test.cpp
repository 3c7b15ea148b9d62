// SPDX-License-Identifier: MIT
#include "queloclock/show/dispatcher.h"
#include "queloclock/show/stage_back_buffer.h"
#include "show_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;
using quelo::OpeningEffect;

// Settings at the ends of their ranges and a clock dragged off the screen: every opening effect
// and every written show end, drawing into a real back buffer. A show whose end count can be
// missed runs until a press, so a press comes after kPressFrame frames: it must end then.
TEST(ShowsAtTheEdges, EveryShowEnds) {
    struct Case {
        const char* what;
        int hankei, ballSize, loop;
        QPoint form;
    };
    const Case cases[] = {
        {"no cycles", 800, 25, -5, {7680, 5760}},
        {"smallest ball, no ring", 0, quelo::kMinBallSize, 1, {7680, 5760}},
        {"largest ball and ring", 32767, quelo::kMaxBallSize, 1, {7680, 5760}},
        {"negative ring", -32768, 25, 1, {7680, 5760}},
        {"partly off the screen", 800, 25, 1, {-600, 11000}},
        {"far off the screen", 800, 30, 1, {-900000, 900000}},
    };
    constexpr int kPressFrame = 3000;
    for (const Case& c : cases) {
        for (const int hour : kEveryHour) {
            for (const OpeningEffect effect : {OpeningEffect::Zoom, OpeningEffect::Spiral,
                                               OpeningEffect::Orbit1, OpeningEffect::Orbit2}) {
                ClockSetup setup;
                setup.screenPx = QSize(320, 240);
                setup.hankei = c.hankei;
                setup.ballSize = c.ballSize;
                setup.loop = c.loop;
                setup.formTwips = c.form;
                setup.hour = hour;
                const quelo::StageInput input = quelo::ClockSetupInput(setup);
                quelo::StageGeometry geometry;
                quelo::StageState state;
                quelo::LoadStage(geometry, state, input);
                int frames = 0;
                quelo::StageBackBuffer buffer(setup.screenPx, 0, c.ballSize,
                                              DistinctSprites(c.ballSize, 0), platform::Raster(),
                                              quelo::StageBackBuffer::Updates::ChangedAreas,
                                              [&](const QRegion&) {
                                                  if (++frames == kPressFrame) {
                                                      state.StopShow = true;
                                                  }
                                              });
                platform::ScriptedRandom random({0.999, 0.0, 0.5});
                quelo::WaitingClock clock(QTime(23, 59, 59));
                quelo::Stage stage(geometry, state, buffer, random, clock, clock);
                platform::RunToEnd(stage.IrisToClock());
                stage.HidePhotograph();
                platform::RunToEnd(quelo::PlayShowFromRedraw(stage, effect));
                // It ended (the call returned) after the redraw and the opening at least.
                EXPECT_GT(frames, 40)
                    << c.what << " hour " << hour << " effect " << static_cast<int>(effect);
            }
        }
    }
}

} // namespace

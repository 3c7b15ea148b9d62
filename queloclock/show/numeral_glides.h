#pragma once

#include "queloclock/show/stage.h"

namespace quelo {

// The set-up of a glide of the twelve numerals from places A to places B in `frames` frames.
template <typename A, typename B>
void PrepareGlide(StageState& s, int frames, const A& fromX, const A& fromY, const B& toX,
                  const B& toY) {
    for (int i = 1; i <= 12; ++i) {
        s.GlideStepX[i] = (fromX[i] - toX[i]) / frames;
        s.GlideStepY[i] = (fromY[i] - toY[i]) / frames;
        s.GlideX[i] = fromX[i];
        s.GlideY[i] = fromY[i];
    }
}

// The stop path: from where the numerals were last drawn home in 20 frames, then the clock
// redrawn.
inline void GlideHomeAndRedraw(Stage& stage) {
    StageState& s = stage.state();
    for (int i = 1; i <= 12; ++i) {
        s.GlideStepX[i] = (s.GlideX[i] - s.BallX[i]) / 20;
        s.GlideStepY[i] = (s.GlideY[i] - s.BallY[i]) / 20;
    }
    stage.GlideNumerals();
    stage.RedrawStage();
}

} // namespace quelo

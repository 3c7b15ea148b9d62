// SPDX-License-Identifier: MIT
#include "queloclock/show/dispatcher.h"

#include "queloclock/show/hour_shows.h"
#include "queloclock/show/opening_effects.h"
#include "queloclock/show/stage.h"

#include <array>

namespace quelo {

namespace {

// The show of each hour, one row per hour (a comment line between rows, so that rows written
// apart merge without conflict); an hour whose show has not been written yet runs none.
// clang-format off
constexpr std::array<HourShow, 13> kHourShows = {
    nullptr, // no hour 0
    // hour 1
    HourShow1,
    // hour 2
    HourShow2,
    // hour 3
    HourShow3,
    // hour 4
    HourShow4,
    // hour 5
    HourShow5,
    // hour 6
    HourShow6,
    // hour 7
    HourShow7,
    // hour 8
    HourShow8,
    // hour 9
    HourShow9,
    // hour 10
    HourShow10,
    // hour 11
    HourShow11,
    // hour 12
    HourShow12,
};
// clang-format on

constexpr std::array<OpeningEffect, 4> kOpeningEffects = {
    OpeningEffect::Zoom, OpeningEffect::Spiral, OpeningEffect::Orbit1, OpeningEffect::Orbit2};

} // namespace

HourShow HourShowOf(int hour) {
    if (hour < 1 || hour > 12) {
        return nullptr;
    }
    return kHourShows[static_cast<std::size_t>(hour)];
}

OpeningEffect ChooseOpeningEffect(Stage& stage) {
    if (!stage.state().NumeralsShowNumbers) {
        return OpeningEffect::None;
    }
    stage.Randomize();
    const int k = stage.RandomBelow(4);
    return kOpeningEffects[static_cast<std::size_t>(k)];
}

void PlayOpeningEffect(Stage& stage, OpeningEffect effect) {
    const int h = stage.state().StageHour;
    if (h < 1 || h > 12) {
        return;
    }
    switch (effect) {
    case OpeningEffect::Zoom:
        HourBallZoom(stage);
        break;
    case OpeningEffect::Spiral:
        HourBallSpiral(stage);
        break;
    case OpeningEffect::Orbit1:
        HourBallOrbit(stage, 1);
        break;
    case OpeningEffect::Orbit2:
        HourBallOrbit(stage, 2);
        break;
    case OpeningEffect::None:
        break;
    }
}

void PlayShowFromRedraw(Stage& stage, std::optional<OpeningEffect> opening) {
    StageState& s = stage.state();
    stage.RedrawStage();
    stage.WaitForNextSecond();
    s.StageHour = s.ShowHour;
    PlayOpeningEffect(stage, opening ? *opening : ChooseOpeningEffect(stage));
    if (const HourShow show = HourShowOf(s.ShowHour)) {
        show(stage);
    }
}

void RunDispatcher(Stage& stage) {
    stage.IrisToClock();
    stage.HidePhotograph();
    PlayShowFromRedraw(stage);
}

} // namespace quelo

// SPDX-License-Identifier: MIT
#include "queloclock/show/dispatcher.h"

#include "queloclock/show/hour_shows.h"
#include "queloclock/show/opening_effects.h"
#include "queloclock/show/stage.h"

#include <array>

namespace quelo {

namespace {

// The show of each hour.
constexpr std::array<HourShow, 13> kHourShows = {
    nullptr, // no hour 0
    HourShow1, HourShow2, HourShow3, HourShow4,  HourShow5,  HourShow6,
    HourShow7, HourShow8, HourShow9, HourShow10, HourShow11, HourShow12,
};

// The order matches the drawn k: 0 is Zoom, 1 Spiral, 2 Orbit1, 3 Orbit2. None is left out because
// a draw cannot pick it.
constexpr std::array<OpeningEffect, 4> kOpeningEffects = {
    OpeningEffect::Zoom, OpeningEffect::Spiral, OpeningEffect::Orbit1, OpeningEffect::Orbit2};

} // namespace

HourShow HourShowOf(int hour) {
    // The bounds test keeps the unchecked array index below within 1 to 12; callers must test the
    // result for null.
    if (hour < 1 || hour > 12) {
        return nullptr;
    }
    return kHourShows[static_cast<std::size_t>(hour)];
}

OpeningEffect ChooseOpeningEffect(Stage& stage) {
    // Leaving here comes before the reseed, so no random value is used up when there is nothing to
    // choose.
    if (!stage.geometry().NumeralsShowNumbers) {
        return OpeningEffect::None;
    }
    stage.Randomize();
    // A random value of 0.5 gives k = 2, hence Orbit1.
    const int k = stage.RandomBelow(4);
    return kOpeningEffects[static_cast<std::size_t>(k)];
}

Task PlayOpeningEffect(Stage& stage, OpeningEffect effect) {
    // This reads StageHour, not ShowHour, so a caller has to set StageHour first.
    const int h = stage.state().StageHour;
    if (h < 1 || h > 12) {
        co_return;
    }
    switch (effect) {
    case OpeningEffect::Zoom:
        co_await HourBallZoom(stage);
        break;
    case OpeningEffect::Spiral:
        co_await HourBallSpiral(stage);
        break;
    case OpeningEffect::Orbit1:
        co_await HourBallOrbit(stage, 1);
        break;
    case OpeningEffect::Orbit2:
        co_await HourBallOrbit(stage, 2);
        break;
    case OpeningEffect::None:
        break;
    }
}

Task PlayShowFromRedraw(Stage& stage, std::optional<OpeningEffect> opening) {
    StageState& s = stage.state();
    co_await stage.RedrawStage();
    co_await stage.WaitForNextSecond();
    // Must precede the opening effect, which returns at once if StageHour is not an hour from 1 to
    // 12.
    s.StageHour = s.ShowHour;
    // A given effect, even None, bypasses the choice and therefore its reseed and draw.
    co_await PlayOpeningEffect(stage, opening ? *opening : ChooseOpeningEffect(stage));
    if (const HourShow show = HourShowOf(s.ShowHour)) {
        co_await show(stage);
    }
}

Task RunDispatcher(Stage& stage) {
    co_await stage.IrisToClock();
    stage.HidePhotograph();
    co_await PlayShowFromRedraw(stage);
}

} // namespace quelo

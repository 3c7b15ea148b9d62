// SPDX-License-Identifier: MIT
#include "show_test_support.h"

#include "queloclock/show/opening_effects.h"
#include "queloclock/show/stage.h"

#include <stdexcept>

namespace showtest {

namespace {

// Builds a headless stage from a RunSetup, plays parts of the show on it and answers questions
// about the recorded frames. The constructor loads the stage first and only then overwrites its
// state, so garbage and StageHour replace what loading left there. The play methods run to
// completion on the one stage of the object and return it for chaining, so state left by one call
// is what the next starts from. The readers count frames from 1 and compare places after rounding
// to pixels.
HeadlessStage::Options OptionsOf(const RunSetup& setup) {
    HeadlessStage::Options options;
    options.rnd = setup.rnd;
    options.clockTime = setup.clockTime.value_or(setup.clock.handsAt);
    options.stopAtFrame = setup.stopAtFrame;
    return options;
}

} // namespace

ShowRun::ShowRun(const RunSetup& setup)
    : headless_(quelo::ClockSetupInput(setup.clock), OptionsOf(setup)) {
    if (setup.garbage) {
        FillWorkingValuesWithGarbage(headless_.state(), setup.keepFresh);
    }
    // Comes after the garbage fill, so the numeral asked for stands even if StageHour is among the
    // values filled.
    if (setup.stageHour) {
        headless_.state().StageHour = *setup.stageHour;
    }
}

ShowRun& ShowRun::playShow() {
    // The hour is read from the state at the time of the call. An hour without a show gives a null
    // function, which must not be called, hence the throw.
    const quelo::HourShow show = quelo::HourShowOf(state().ShowHour);
    if (!show) {
        throw std::invalid_argument("no show for the hour");
    }
    platform::RunToEnd(show(stage()));
    return *this;
}

ShowRun& ShowRun::playOpening(OpeningEffect effect) {
    platform::RunToEnd(quelo::PlayOpeningEffect(stage(), effect));
    return *this;
}

ShowRun& ShowRun::playFromRedraw(std::optional<OpeningEffect> opening) {
    platform::RunToEnd(quelo::PlayShowFromRedraw(stage(), opening));
    return *this;
}

const TraceFrame& ShowRun::frame(int number) const {
    // Number 0 wraps to a huge index, so at() throws for it just as for a number past the last
    // frame.
    return frames().at(static_cast<std::size_t>(number - 1));
}

std::string ShowRun::traceText() const {
    std::string text;
    for (int f = 1; f <= frameCount(); ++f) {
        text += quelo::FormatTraceFrame(f, frame(f)) + '\n';
    }
    return text;
}

bool ShowRun::atHomeOf(int number, int i, int j) const {
    const auto drawn = DrawOf(frame(number), i);
    const auto& g = geometry();
    // A numeral missing from the frame counts as not at home.
    return drawn && drawn->x == Pixel(g.BallX[j]) && drawn->y == Pixel(g.BallY[j]);
}

bool ShowRun::allAtHome(int number) const {
    for (int i = 1; i <= quelo::kNumeralCount; ++i) {
        if (!atHomeOf(number, i, i)) {
            return false;
        }
    }
    return true;
}

int ShowRun::redraws() const {
    int count = 0;
    for (const TraceFrame& f : frames()) {
        count += IsRedraw(f) ? 1 : 0;
    }
    return count;
}

void FillWorkingValuesWithGarbage(quelo::StageState& state,
                                  const std::set<std::string>& keepFresh) {
    // Counts kept values too, so naming one in keepFresh leaves the garbage of the others
    // unchanged. The first value starts at -99778.75; element 1 of the second is 100800.
    int seed = 0;
    quelo::ForEachWorkingValue(state, [&](const char* name, auto values) {
        ++seed;
        if (keepFresh.contains(name)) {
            return;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Large, of both signs, and different in every element: a value read before it is
            // set sends a sprite far off its place.
            const double garbage = (seed % 2 == 0 ? 1 : -1) * (98765.25 + 1013.5 * seed + 7.75 * i);
            using Value = typename decltype(values)::value_type;
            values[i] = static_cast<Value>(garbage);
        }
    });
}

std::array<platform::Raster, quelo::kBallCount + 1> DistinctSprites(int ballSize,
                                                                    platform::BgrColour corners) {
    // Element 0 stays an empty raster, so the index is the sprite number.
    std::array<platform::Raster, quelo::kBallCount + 1> sprites;
    for (int i = 1; i <= quelo::kBallCount; ++i) {
        platform::Raster sprite(QSize(ballSize, ballSize), corners);
        // With a ball of 25 the inset is 5: a 15-pixel square inside a border of the corner
        // colour.
        const int inset = ballSize / 5;
        sprite.fillRect(QRect(inset, inset, ballSize - 2 * inset, ballSize - 2 * inset),
                        platform::bgr(16 * i, 255 - 16 * i, (i * 77) & 0xFF));
        sprite.image().setPixel(inset, inset, qRgb(255, 255, 255)); // shows a mirrored draw
        sprites[static_cast<std::size_t>(i)] = sprite;
    }
    return sprites;
}

} // namespace showtest

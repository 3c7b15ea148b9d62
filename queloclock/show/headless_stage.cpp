// SPDX-License-Identifier: MIT
#include "queloclock/show/headless_stage.h"

#include "queloclock/face/clock_driver.h"
#include "queloclock/face/ring_geometry.h"

namespace quelo {

namespace {

// Takes the hand places the clock driver asks for, converted as the face converts them.
class HandPlaces final : public ClockDriverHost {
  public:
    // Both references are kept, so the settings and the array must outlive this object; hand
    // places are written straight into the caller's array.
    HandPlaces(const ClockSettings& settings, int twipsPerPixel,
               std::array<QPoint, kBallCount + 1>& places)
        : settings_(settings), twipsPerPixel_(twipsPerPixel), places_(places) {}

    void placeHand(int kind, QPoint offsetTwips, const QString&) override {
        // The driver gives an offset in twips, while the stage input wants a top-left corner, so
        // the ball's size enters the conversion for both width and height.
        const int ballTwips = BallTwips(settings_, twipsPerPixel_);
        places_[static_cast<std::size_t>(HandBallNumber(kind))] =
            BallTopLeftTwips(settings_, offsetTwips, ballTwips, ballTwips);
    }
    // Only places matter here, so spins, chimes and the start of a show are ignored.
    void spinStep(int, QPoint) override {}
    void playChime(int) override {}
    void openShow(int) override {}

  private:
    const ClockSettings& settings_;
    int twipsPerPixel_;
    std::array<QPoint, kBallCount + 1>& places_;
};

} // namespace

StageInput ClockSetupInput(const ClockSetup& setup) {
    StageInput input;
    input.screenPx = setup.screenPx;
    input.twipsPerPixelX = input.twipsPerPixelY = setup.twipsPerPixel;
    input.showHour = setup.hour;

    ClockSettings& s = input.settings;
    // Half the screen in twips: 1024 x 768 pixels at 15 twips each give 7680, 5760. An odd product
    // ends in a half and goes to the even neighbour, so 15375 / 2 = 7687.5 becomes 7688.
    const QPoint centre(RoundHalfEven(setup.screenPx.width() * setup.twipsPerPixel / 2.0),
                        RoundHalfEven(setup.screenPx.height() * setup.twipsPerPixel / 2.0));
    const QPoint form = setup.formTwips.value_or(centre);
    s.FormX = form.x();
    s.FormY = form.y();
    s.Hankei = static_cast<std::int16_t>(setup.hankei);
    s.Ball_Size = static_cast<std::int16_t>(setup.ballSize);
    s.M_Loop = static_cast<std::int16_t>(setup.loop);
    // Moji(1) is element 1; the leading false only fills element 0.
    s.Moji = {false, setup.numeralsShowNumbers, true, true, true};
    // No spins: the hands stand where the second's placement put them.
    s.Cut = {false, false, true, true, setup.secondBallCut};

    // The numeral places are computed from s, so this loop has to follow the settings above.
    for (int k = 1; k <= kNumeralCount; ++k) {
        input.ballTopLeftTwips[static_cast<std::size_t>(k)] =
            NumeralTopLeftTwips(s, k, setup.twipsPerPixel, setup.twipsPerPixel);
    }
    // A hand ball that is never placed stays where its load put it.
    for (int number = kHourBallNumber; number <= kSecondBallNumber; ++number) {
        // Set before the driver runs, so that a hand it places overwrites this corner and a cut
        // second ball keeps it.
        input.ballTopLeftTwips[static_cast<std::size_t>(number)] = {
            setup.screenPx.width() * setup.twipsPerPixel,
            setup.screenPx.height() * setup.twipsPerPixel};
    }
    // One fixed value makes the driver's draws the same on every run.
    platform::ScriptedRandom noSpin({0.5});
    platform::ImmediateResumer atOnce;
    HandPlaces places(s, setup.twipsPerPixel, input.ballTopLeftTwips);
    ClockDriver driver(s, HandRadiiOf(s, setup.twipsPerPixel, setup.twipsPerPixel), noSpin, atOnce,
                       places);
    // The single tick at handsAt supplies the time for which the hands are placed.
    driver.start();
    driver.tick(setup.handsAt);
    // Comes last because it replaces the whole array, numerals and hands alike, not just single
    // balls.
    if (setup.ballsTwips) {
        input.ballTopLeftTwips = *setup.ballsTwips;
    }
    return input;
}

HeadlessStage::HeadlessStage(const StageInput& input) : HeadlessStage(input, Options{}) {}

// Members are initialised in the order the class declares them: options_ takes over the argument
// first, and the others read options_ because the argument has been moved from. stage_ comes last
// since it is handed the members before it, with clock_ serving as both time source and resumer.
HeadlessStage::HeadlessStage(const StageInput& input, Options options)
    : options_(std::move(options)),
      canvas_([this](int frameNumber, const TraceFrame& frame) { frameShown(frameNumber, frame); }),
      random_(options_.rnd, options_.rndOnce ? platform::ScriptedRandom::Repeat::Once
                                             : platform::ScriptedRandom::Repeat::Cycle),
      clock_(options_.clockTime), stage_(geometry_, state_, canvas_, random_, clock_, clock_) {
    LoadStage(geometry_, state_, input);
}

void HeadlessStage::frameShown(int frameNumber, const TraceFrame& frame) {
    // The flag is set while the frame is being reported, before the handler runs, so a handler
    // that looks at the state already sees the stop. The show itself ends only where it next tests
    // StopShow.
    if (frameNumber == options_.stopAtFrame) {
        state_.StopShow = true;
    }
    if (options_.onFrame) {
        options_.onFrame(frameNumber, frame);
    }
}

} // namespace quelo

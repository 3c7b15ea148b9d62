// SPDX-License-Identifier: MIT
// Plays the hourly show from the stage's first redraw on, headless, and prints each presented
// frame as "F <frame> <op> ...": C clear, D<i>:<x>,<y> sprite i drawn, Z<i>:<x>,<y>,<s> sprite i
// zoomed to s (negative: mirrored), R a whole redraw of the clock.

#include "queloclock/show/dispatcher.h"
#include "queloclock/show/headless_stage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QPoint>
#include <array>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>

namespace {

using quelo::OpeningEffect;

// Thrown by the parsing functions below and caught in one place in main, which prints the message
// after the program's name and ends with status 2.
struct UsageError {
    QString message;
};

// Thrown from the frame callback to break off a show that is still running. It carries nothing,
// because main knows the limit it set.
struct FrameLimitReached {};

// Both bounds are allowed values. Blanks around the number are ignored, while empty text, a
// fraction or a number too large for an int makes the conversion fail and is refused like a value
// out of range. The message quotes the text as it was given.
int wholeNumber(const QString& text, const char* what, int low, int high) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high) {
        throw UsageError{QStringLiteral("%1 must be a whole number from %2 to %3, not '%4'")
                             .arg(QLatin1String(what))
                             .arg(low)
                             .arg(high)
                             .arg(text)};
    }
    return value;
}

// "1024x768" split at 'x' gives {1024, 768}. "1024x" still has two parts, the second one empty,
// and is refused by wholeNumber rather than by the count. Both numbers share the same range.
QList<int> numberPair(const QString& text, QChar separator, const char* what, int low, int high) {
    const QStringList parts = text.split(separator);
    if (parts.size() != 2) {
        throw UsageError{QStringLiteral("%1 must be two numbers joined by '%2', not '%3'")
                             .arg(QLatin1String(what), separator, text)};
    }
    return {wholeNumber(parts[0], what, low, high), wholeNumber(parts[1], what, low, high)};
}

// An empty result means "auto": no effect is fixed here, and the choice is left to the show. An
// unknown name is an error and never falls back to a default. Names must match in case.
std::optional<OpeningEffect> openingOf(const QString& name) {
    static const std::map<QString, OpeningEffect> effects = {
        {QStringLiteral("none"), OpeningEffect::None},
        {QStringLiteral("zoom"), OpeningEffect::Zoom},
        {QStringLiteral("spiral"), OpeningEffect::Spiral},
        {QStringLiteral("orbit1"), OpeningEffect::Orbit1},
        {QStringLiteral("orbit2"), OpeningEffect::Orbit2},
    };
    if (name == QStringLiteral("auto")) {
        return std::nullopt;
    }
    const auto found = effects.find(name);
    if (found == effects.end()) {
        throw UsageError{QStringLiteral("--opening must be none, zoom, spiral, orbit1, orbit2 or "
                                        "auto, not '%1'")
                             .arg(name)};
    }
    return found->second;
}

std::vector<double> randomValues(const QString& text) {
    std::vector<double> values;
    // Empty parts are kept by the split, so a trailing comma or an empty text is refused instead
    // of being skipped. A list that is returned therefore holds at least one value.
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const double value = part.trimmed().toDouble(&ok);
        // Written so that NaN, which compares false with everything, is refused too.
        if (!ok || !(value >= 0 && value < 1)) {
            throw UsageError{QStringLiteral("--rnd values must lie in [0, 1), not '%1'").arg(part)};
        }
        values.push_back(value);
    }
    return values;
}

// Fifteen top-left corners in twips, "x1,y1,x2,y2,...", balls 1 to 15.
std::array<QPoint, quelo::kBallCount + 1> ballPlaces(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    // The count must match exactly, as a missing number would shift x and y for every ball after
    // it.
    if (parts.size() != 2 * quelo::kBallCount) {
        throw UsageError{QStringLiteral("--balls must be %1 numbers, x and y of balls 1 to %2")
                             .arg(2 * quelo::kBallCount)
                             .arg(quelo::kBallCount)};
    }
    // The array has one place more than there are balls, so that a ball's number is its index.
    // Place 0 is not filled from the text and stays at (0, 0).
    std::array<QPoint, quelo::kBallCount + 1> places;
    for (int i = 1; i <= quelo::kBallCount; ++i) {
        // Ball i has its x at 2 * (i - 1) and its y right after it: ball 1 reads parts 0 and 1,
        // ball 3 reads parts 4 and 5.
        const auto at = static_cast<std::size_t>(2 * (i - 1));
        places[static_cast<std::size_t>(i)] = QPoint(
            wholeNumber(parts[static_cast<qsizetype>(at)], "--balls", -1'000'000, 1'000'000),
            wholeNumber(parts[static_cast<qsizetype>(at + 1)], "--balls", -1'000'000, 1'000'000));
    }
    return places;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("showtrace"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the hourly show headless from the stage's first redraw on and prints each "
        "presented frame:\n  F <frame> <op> ...   C clear, D<i>:<x>,<y> sprite drawn, "
        "Z<i>:<x>,<y>,<s> sprite zoomed (negative s: mirrored), R redraw of the clock"));
    parser.addHelpOption();
    const QCommandLineOption hour(QStringLiteral("hour"),
                                  QStringLiteral("Hour of the show, 1 to 12; 0 for none (1)."),
                                  QStringLiteral("H"), QStringLiteral("1"));
    const QCommandLineOption opening(
        QStringLiteral("opening"),
        QStringLiteral("Opening effect: none, zoom, spiral, orbit1, orbit2, or auto to pick it "
                       "as the stage does (none)."),
        QStringLiteral("name"), QStringLiteral("none"));
    const QCommandLineOption screen(QStringLiteral("screen"),
                                    QStringLiteral("Screen size in pixels (1024x768)."),
                                    QStringLiteral("WxH"), QStringLiteral("1024x768"));
    const QCommandLineOption twips(QStringLiteral("twips-per-pixel"),
                                   QStringLiteral("Twips per pixel (15)."), QStringLiteral("N"),
                                   QStringLiteral("15"));
    const QCommandLineOption hankei(QStringLiteral("hankei"),
                                    QStringLiteral("Ring radius in twips (800)."),
                                    QStringLiteral("T"), QStringLiteral("800"));
    const QCommandLineOption ballSize(QStringLiteral("ball-size"),
                                      QStringLiteral("Ball size in pixels (25)."),
                                      QStringLiteral("S"), QStringLiteral("25"));
    const QCommandLineOption loop(QStringLiteral("loop"),
                                  QStringLiteral("Show length M_Loop (10)."), QStringLiteral("M"),
                                  QStringLiteral("10"));
    const QCommandLineOption form(QStringLiteral("form"),
                                  QStringLiteral("Clock centre in twips (the screen centre)."),
                                  QStringLiteral("X,Y"));
    const QCommandLineOption time(
        QStringLiteral("time"),
        QStringLiteral("Time of day at which the hand balls were placed (03:00:00)."),
        QStringLiteral("HH:MM:SS"), QStringLiteral("03:00:00"));
    const QCommandLineOption cut4(
        QStringLiteral("cut4"),
        QStringLiteral("The second ball was never placed: it stands at the bottom-right corner."));
    const QCommandLineOption balls(
        QStringLiteral("balls"),
        QStringLiteral("Top-left corners of balls 1 to 15 in twips, where they are not where the "
                       "clock puts them at --time."),
        QStringLiteral("X,Y,..."));
    const QCommandLineOption rnd(
        QStringLiteral("rnd"),
        QStringLiteral("Values Rnd() returns, cycled; reseeding does nothing (0.5)."),
        QStringLiteral("V,V,..."), QStringLiteral("0.5"));
    const QCommandLineOption rndOnce(
        QStringLiteral("rnd-once"),
        QStringLiteral("Use each --rnd value once, in order (none without --rnd), and fail "
                       "when the show draws more."));
    const QCommandLineOption stopAt(
        QStringLiteral("stop-at"),
        QStringLiteral("Set StopShow when frame N is presented; 0: before the first frame."),
        QStringLiteral("N"));
    const QCommandLineOption maxFrames(
        QStringLiteral("max-frames"),
        QStringLiteral("Stop after N frames, saying so on standard error (100000)."),
        QStringLiteral("N"), QStringLiteral("100000"));
    parser.addOptions({hour, opening, screen, twips, hankei, ballSize, loop, form, time, cut4,
                       balls, rnd, rndOnce, stopAt, maxFrames});
    // For --help, an unknown option or a missing value this call prints its text and ends the
    // program itself, so the code below sees only options that were understood.
    parser.process(app);
    // A stray word is refused rather than ignored, since it is often a value cut off from its
    // option by a blank.
    if (!parser.positionalArguments().isEmpty()) {
        std::cerr << "showtrace: takes no arguments besides options (see --help)\n";
        return 2;
    }

    quelo::ClockSetup setup;
    quelo::HeadlessStage::Options run;
    std::optional<OpeningEffect> chosenOpening;
    int frameLimit = 0;
    bool stoppedAtStart = false;
    // Every value is converted before the stage is built, so a bad one ends the program without a
    // single frame on standard output. Only the first bad value is reported.
    try {
        setup.hour = wholeNumber(parser.value(hour), "--hour", 0, 12);
        chosenOpening = openingOf(parser.value(opening));
        const QList<int> size =
            numberPair(parser.value(screen), QLatin1Char('x'), "--screen", 1, 16384);
        setup.screenPx = QSize(size[0], size[1]);
        setup.twipsPerPixel = wholeNumber(parser.value(twips), "--twips-per-pixel", 1, 1440);
        setup.hankei = wholeNumber(parser.value(hankei), "--hankei", -32768, 32767);
        setup.ballSize = wholeNumber(parser.value(ballSize), "--ball-size", quelo::kMinBallSize,
                                     quelo::kMaxBallSize);
        setup.loop = wholeNumber(parser.value(loop), "--loop", -32768, 32767);
        // Without --form the setup keeps its own centre. The option has no default text, so
        // reading it unasked would fail in numberPair.
        if (parser.isSet(form)) {
            const QList<int> centre =
                numberPair(parser.value(form), QLatin1Char(','), "--form", -1'000'000, 1'000'000);
            setup.formTwips = QPoint(centre[0], centre[1]);
        }
        setup.handsAt = QTime::fromString(parser.value(time), QStringLiteral("HH:mm:ss"));
        // Text that does not fit the pattern and times that do not exist, such as 25:00:00, both
        // give an invalid QTime.
        if (!setup.handsAt.isValid()) {
            throw UsageError{
                QStringLiteral("--time must be HH:MM:SS, not '%1'").arg(parser.value(time))};
        }
        setup.secondBallCut = parser.isSet(cut4);
        if (parser.isSet(balls)) {
            setup.ballsTwips = ballPlaces(parser.value(balls));
        }
        run.rndOnce = parser.isSet(rndOnce);
        // Without --rnd-once the list is --rnd or its default 0.5. With both options it is the
        // values given. With --rnd-once alone the default must not slip in as a value to use up,
        // so the list is emptied and the first draw already fails.
        if (!run.rndOnce || parser.isSet(rnd)) {
            run.rnd = randomValues(parser.value(rnd));
        } else {
            run.rnd.clear();
        }
        // The run's clock gets the same time as the hand balls, so the two agree at the start.
        run.clockTime = setup.handsAt;
        if (parser.isSet(stopAt)) {
            run.stopAtFrame = wholeNumber(parser.value(stopAt), "--stop-at", 0, 1'000'000'000);
            // Zero is remembered separately because it has to take effect before any frame is
            // presented; it is applied to the stage's state once the stage exists.
            stoppedAtStart = run.stopAtFrame == 0;
        }
        frameLimit = wholeNumber(parser.value(maxFrames), "--max-frames", 1, 1'000'000'000);
    } catch (const UsageError& error) {
        std::cerr << "showtrace: " << error.message.toStdString() << "\n";
        return 2;
    }

    run.onFrame = [frameLimit](int frameNumber, const quelo::TraceFrame& frame) {
        // The frame is printed before the limit is tested, so the frame that reaches the limit is
        // still part of the output: with --max-frames 3, frame 3 is printed and then the show is
        // broken off. A show whose last frame has just that number is reported as stopped too.
        std::cout << quelo::FormatTraceFrame(frameNumber, frame) << '\n';
        if (frameNumber >= frameLimit) {
            throw FrameLimitReached{};
        }
    };
    quelo::HeadlessStage headless(quelo::ClockSetupInput(setup), run);
    // A press during the iris: the show finds StopShow set from its first checkpoint on.
    headless.state().StopShow = stoppedAtStart;
    try {
        // Both ways of breaking off come out of this call as exceptions: the frame limit from the
        // callback above, and a draw beyond the list when --rnd-once is set.
        platform::RunToEnd(quelo::PlayShowFromRedraw(headless.stage(), chosenOpening));
    } catch (const FrameLimitReached&) {
        // Flushing first keeps the frames ahead of the message when both streams go to the same
        // place. Reaching the limit is not a failure: control falls through to status 0, and only
        // standard error tells a cut trace from a whole one.
        std::cout.flush();
        std::cerr << "showtrace: stopped after " << frameLimit << " frames\n";
    } catch (const platform::ScriptedValuesExhausted&) {
        std::cout.flush();
        std::cerr << "showtrace: the show drew more than the " << run.rnd.size()
                  << " values of --rnd\n";
        // A status of its own lets a calling script tell a list of values that was too short from
        // a wrong option, which gives 2. The frames printed up to then remain on standard output.
        return 3;
    }
    return 0;
}

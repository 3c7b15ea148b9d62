// SPDX-License-Identifier: MIT
#include "queloclock/show/live_trace.h"

#include "queloclock/show/headless_stage.h"

#include <QFile>

namespace quelo {

// Drawing calls and random draws are passed through to the real canvas and random source while
// copies are kept, and the copies become a text record from which the show can be replayed.
// RecordingCanvas feeds trace_ first and screen_ second, but trace_ gets nothing until
// hidePhotograph sets recording_. ReplayOptions turns the stage's input, the drawn values and the
// stop frame into command-line options, and AppendShowTrace writes them as a heading above the
// frames.
void RecordingCanvas::clear() {
    if (recording_) {
        trace_.clear();
    }
    screen_.clear();
}

void RecordingCanvas::drawSprite(int sprite, QPoint topLeft) {
    if (recording_) {
        trace_.drawSprite(sprite, topLeft);
    }
    screen_.drawSprite(sprite, topLeft);
}

void RecordingCanvas::drawZoomedSprite(int sprite, QPoint topLeft, int size) {
    if (recording_) {
        trace_.drawZoomedSprite(sprite, topLeft, size);
    }
    screen_.drawZoomedSprite(sprite, topLeft, size);
}

void RecordingCanvas::present() {
    if (recording_) {
        trace_.present();
    }
    screen_.present();
}

// Goes to the screen alone even while recording, so a photograph leaves no mark in the trace.
void RecordingCanvas::showPhotographIn(const QRect& ellipseBounds) {
    screen_.showPhotographIn(ellipseBounds);
}

// The flag is never cleared again, so recording lasts as long as the canvas does.
void RecordingCanvas::hidePhotograph() {
    recording_ = true;
    screen_.hidePhotograph();
}

void RecordingCanvas::beginRedraw() {
    if (recording_) {
        trace_.beginRedraw();
    }
    screen_.beginRedraw();
}

// The source is asked once per call, so recording does not shift the sequence the show sees.
double RecordingRandom::rnd() {
    const double value = source_.rnd();
    drawn_.push_back(value);
    return value;
}

namespace {

// Seventeen significant digits bring any finite double back exactly when parsed: 0.1 becomes
// 0.10000000000000001.
QString Number(double value) {
    return QString::number(value, 'g', 17);
}

// The same stage on a monitor at the desktop's corner, where the tracer puts its screen: a show
// plays the same frames on any monitor, as it counts its places from the monitor's corner.
StageInput AtDesktopCorner(StageInput input) {
    // The origin is in pixels but the places are in twips: 1920 pixels at 15 twips each shift by
    // 28800.
    const QPoint shift(input.screenOriginPx.x() * input.twipsPerPixelX,
                       input.screenOriginPx.y() * input.twipsPerPixelY);
    input.settings.FormX -= shift.x();
    input.settings.FormY -= shift.y();
    for (int i = 1; i <= kBallCount; ++i) {
        input.ballTopLeftTwips[static_cast<std::size_t>(i)] -= shift;
    }
    input.screenOriginPx = QPoint();
    return input;
}

// The clock the tracer sets up from the options below, with the hands at the given time.
ClockSetup SetupOf(const StageInput& input, QTime handsAt) {
    const ClockSettings& s = input.settings;
    ClockSetup setup;
    setup.screenPx = input.screenPx;
    setup.twipsPerPixel = input.twipsPerPixelX;
    setup.hankei = s.Hankei;
    setup.ballSize = s.Ball_Size;
    setup.loop = s.M_Loop;
    setup.formTwips = QPoint(s.FormX, s.FormY);
    setup.handsAt = handsAt;
    setup.secondBallCut = s.Cut[kSecondBall];
    // An hour outside 1 to 12 is passed on as 0.
    setup.hour = input.showHour >= 1 && input.showHour <= 12 ? input.showHour : 0;
    return setup;
}

} // namespace

QStringList ReplayOptions(const StageInput& played, QTime openedAt, const std::vector<double>& rnd,
                          std::optional<int> stopFrame) {
    const StageInput input = AtDesktopCorner(played);
    const QTime second(openedAt.hour(), openedAt.minute(), openedAt.second());
    std::optional<QTime> handsAt;
    // The opening second is tried first, then the one before, which wraps at midnight from
    // 00:00:00 to 23:59:59. A candidate counts only if all ball places match exactly.
    for (const QTime candidate : {second, second.addSecs(-1)}) {
        if (ClockSetupInput(SetupOf(input, candidate)).ballTopLeftTwips == input.ballTopLeftTwips) {
            handsAt = candidate;
            break;
        }
    }
    const ClockSetup setup = SetupOf(input, handsAt.value_or(second));
    QStringList options = {
        QStringLiteral("--hour"),
        QString::number(setup.hour),
        QStringLiteral("--opening"),
        input.settings.Moji[kNumerals] ? QStringLiteral("auto") : QStringLiteral("none"),
        QStringLiteral("--screen"),
        QStringLiteral("%1x%2").arg(setup.screenPx.width()).arg(setup.screenPx.height()),
        QStringLiteral("--twips-per-pixel"),
        QString::number(setup.twipsPerPixel),
        QStringLiteral("--hankei"),
        QString::number(setup.hankei),
        QStringLiteral("--ball-size"),
        QString::number(setup.ballSize),
        QStringLiteral("--loop"),
        QString::number(setup.loop),
        QStringLiteral("--form"),
        QStringLiteral("%1,%2").arg(setup.formTwips->x()).arg(setup.formTwips->y()),
        QStringLiteral("--time"),
        setup.handsAt.toString(QStringLiteral("HH:mm:ss")),
    };
    if (setup.secondBallCut) {
        options << QStringLiteral("--cut4");
    }
    // Neither second gave the played places, so they follow as one flat list x1,y1,x2,y2 and so
    // on, already shifted to the desktop's corner.
    if (!handsAt) {
        QStringList places;
        for (int i = 1; i <= kBallCount; ++i) {
            const QPoint at = input.ballTopLeftTwips[static_cast<std::size_t>(i)];
            places << QString::number(at.x()) << QString::number(at.y());
        }
        options << QStringLiteral("--balls") << places.join(u',');
    }
    // Given even when nothing was drawn; the value list is then left out rather than passed empty.
    options << QStringLiteral("--rnd-once");
    if (!rnd.empty()) {
        QStringList values;
        for (const double value : rnd) {
            values << Number(value);
        }
        options << QStringLiteral("--rnd") << values.join(u',');
    }
    // Tests for presence, not for a nonzero value, so a stop at frame 0 is still written.
    if (stopFrame) {
        options << QStringLiteral("--stop-at") << QString::number(*stopFrame);
    }
    return options;
}

bool AppendShowTrace(const QString& path, const QStringList& options,
                     const std::vector<TraceFrame>& frames) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        return false;
    }
    // Options are joined by single spaces without quoting, so none may contain a space.
    QByteArray text = "# showtrace " + options.join(u' ').toUtf8() + '\n';
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Frames are numbered from 1, so frames[0] is written as frame 1.
        text += FormatTraceFrame(static_cast<int>(i + 1), frames[i]);
        text += '\n';
    }
    // A failed write returns -1 and a partial one a smaller count; both give false.
    return file.write(text) == text.size();
}

} // namespace quelo

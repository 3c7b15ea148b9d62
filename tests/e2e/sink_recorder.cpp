// SPDX-License-Identifier: MIT
#include "tests/e2e/sink_recorder.h"

#include "tests/support/wait.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace e2e {

namespace {
// Captures what the default sink plays by running parec into a raw file in a temporary folder,
// then measures stretches of that file by running sox over it. Recording has to be started before
// there is anything to measure, but it need not be stopped first, since each measurement reads the
// file afresh. Raw samples carry no header, so the format given to parec here is repeated in the
// sox arguments and in the length calculation, and all three must agree.
const QStringList kRawFormat = {QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                                QStringLiteral("--channels=2")};
} // namespace

SinkRecorder::SinkRecorder() = default;

// Members are destroyed in reverse order, so recorder_ is gone before dir_ deletes the folder it
// writes to.
SinkRecorder::~SinkRecorder() {
    stop();
}

bool SinkRecorder::start() {
    // Raw samples: a killed parecord leaves a WAV header that does not match its data.
    const QString file = dir_.filePath(QStringLiteral("monitor.raw"));
    recorder_.setStandardOutputFile(file);
    recorder_.start(QStringLiteral("parec"),
                    QStringList{QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"),
                                QStringLiteral("--raw"), QStringLiteral("--latency-msec=20")} +
                        kRawFormat);
    // Fails when parec cannot be launched, for instance because it is not installed. A parec that
    // launches and then exits is caught by the wait below, which also asks for a running process.
    if (!recorder_.waitForStarted(tests::kStateWaitMs)) {
        return false;
    }
    // The sink is kept playing silence, so samples flow from the first moment.
    return tests::waitUntil(
        [&] { return QFileInfo(file).size() > 0 && recorder_.state() == QProcess::Running; });
}

// Does nothing when parec is not running, so the destructor may follow an explicit stop.
void SinkRecorder::stop() {
    if (recorder_.state() != QProcess::NotRunning) {
        recorder_.terminate();
        recorder_.waitForFinished(tests::kStateWaitMs);
    }
}

double SinkRecorder::rms(double startSeconds, double lengthSeconds) const {
    // The name is a piece of a regular expression: \s+ takes up the run of spaces with which sox
    // pads its labels.
    return stat("RMS\\s+amplitude", startSeconds, lengthSeconds);
}

double SinkRecorder::frequency(double startSeconds, double lengthSeconds) const {
    // sox counts the crossings of both channels as one: the left alone gives the pitch.
    return stat("Rough\\s+frequency", startSeconds, lengthSeconds,
                {QStringLiteral("remix"), QStringLiteral("1")});
}

double SinkRecorder::seconds() const {
    // One frame is 4 bytes, two channels of 16 bits: 352800 bytes / 176400 = 2 seconds.
    return static_cast<double>(QFileInfo(dir_.filePath(QStringLiteral("monitor.raw"))).size()) /
           (44100.0 * 4);
}

std::optional<double> SinkRecorder::waitForSound(double loudness, double notBefore) const {
    const std::optional<double> seen =
        waitForStretch([&](double start) { return rms(start, kStretch) > loudness; }, notBefore);
    if (!seen) {
        return seen;
    }
    // Where the sound began, to a twentieth of a second, however late it was seen: the first
    // loud bit of the stretch, and back from there while the bits before are loud too.
    constexpr double kBit = 0.05;
    double onset = *seen;
    while (onset < *seen + kStretch && rms(onset, kBit) <= loudness) {
        onset += kBit;
    }
    while (onset - kBit >= notBefore && rms(onset - kBit, kBit) > loudness) {
        onset -= kBit;
    }
    return onset;
}

std::optional<double> SinkRecorder::waitForSilence(double quietness, double notBefore,
                                                   double length) const {
    return waitForStretch(
        [&](double start) {
            const double level = rms(start, length);
            return level >= 0 && level < quietness;
        },
        notBefore, length);
}

std::optional<double> SinkRecorder::waitForStretch(const std::function<bool(double start)>& passes,
                                                   double notBefore, double length) const {
    std::optional<double> found;
    (void)tests::waitUntil([&] {
        // A little short of the end, which the recorder may be writing.
        const double start = seconds() - length - 0.05;
        if (start >= std::max(notBefore, 0.05) && passes(start)) {
            found = start;
        }
        return found.has_value();
    });
    return found;
}

bool SinkRecorder::recordUntil(double second) const {
    return tests::waitUntil([&] { return seconds() >= second; });
}

double SinkRecorder::stat(const char* name, double startSeconds, double lengthSeconds,
                          const QStringList& effects) const {
    QProcess sox;
    // sox writes the stat report to standard error, so the channels are merged for readAll() to
    // return it.
    sox.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments = {QStringLiteral("-t"),
                                   QStringLiteral("raw"),
                                   QStringLiteral("-r"),
                                   QStringLiteral("44100"),
                                   QStringLiteral("-e"),
                                   QStringLiteral("signed"),
                                   QStringLiteral("-b"),
                                   QStringLiteral("16"),
                                   QStringLiteral("-c"),
                                   QStringLiteral("2"),
                                   dir_.filePath(QStringLiteral("monitor.raw")),
                                   QStringLiteral("-n"),
                                   QStringLiteral("trim"),
                                   QString::number(startSeconds),
                                   QString::number(lengthSeconds)};
    // Effects run in the order given: trim cuts out the stretch, the caller's effects change it,
    // and stat measures the result.
    sox.start(QStringLiteral("sox"), arguments + effects + QStringList{QStringLiteral("stat")});
    sox.waitForFinished(tests::kStateWaitMs);
    const QString report = QString::fromLocal8Bit(sox.readAll());
    const QRegularExpression line(QString::fromLatin1(name) + QStringLiteral(":\\s+([0-9.eE+-]+)"));
    const QRegularExpressionMatch match = line.match(report);
    // Without a match, as when sox did not start and the report is empty, the result is -1.
    return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
}

bool makeToneWav(const QString& path, int hertz, double seconds) {
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
               QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
               QStringLiteral("16"), path, QStringLiteral("synth"), QString::number(seconds),
               QStringLiteral("sine"), QString::number(hertz), QStringLiteral("vol"),
               QStringLiteral("0.5")});
    // The exit code means something only once sox has finished, so the wait comes first.
    return sox.waitForFinished(tests::kStateWaitMs) && sox.exitCode() == 0;
}

} // namespace e2e

/*
 * Runs parec as a child process, gathers its output in samples_ and works out the loudness from
 * that. Call start() first and stopAndMeasure() last. samples_ is not emptied in between, so a
 * second recording with the same object would be measured together with the first.
 */
#include "tests/settings/sink_recorder.h"

#include <QtEndian>
#include <cmath>

namespace tests {

SinkRecorder::SinkRecorder() {
    QObject::connect(&recorder_, &QProcess::readyReadStandardOutput,
                     [this] { samples_.append(recorder_.readAllStandardOutput()); });
}

// Ends a recording that was started but not measured, for instance when a test returns early.
SinkRecorder::~SinkRecorder() {
    if (recorder_.state() != QProcess::NotRunning) {
        recorder_.kill();
        recorder_.waitForFinished(2000);
    }
}

bool SinkRecorder::available() {
    return !qEnvironmentVariableIsEmpty("PULSE_SERVER");
}

bool SinkRecorder::start() {
    recorder_.start(QStringLiteral("parec"),
                    {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                     QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                     QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
    return recorder_.waitForStarted(5000);
}

double SinkRecorder::stopAndMeasure() {
    recorder_.kill();
    recorder_.waitForFinished(2000);
    samples_.append(recorder_.readAllStandardOutput());
    // Two bytes make a sample, and both channels count alike; an odd last byte is dropped.
    const qsizetype count = samples_.size() / 2;
    if (count == 0) {
        // Avoids dividing by zero; a recording without data therefore reads the same as silence.
        return 0.0;
    }
    double sum = 0.0;
    for (qsizetype i = 0; i < count; ++i) {
        const double s = qFromLittleEndian<std::int16_t>(samples_.constData() + 2 * i) / 32768.0;
        sum += s * s;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

} // namespace tests

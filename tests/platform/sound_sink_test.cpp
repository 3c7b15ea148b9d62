// SPDX-License-Identifier: MIT
// The player on the tests' PulseAudio null sink, recorded from its monitor.
#include "platform/sound_player.h"
#include "tests/e2e/sink_recorder.h"
#include "tests/e2e/sound_files.h"
#include "tests/support/wait.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;

constexpr double kLoud = 0.05;
constexpr double kSilent = 0.005;

const e2e::SoundFormat kFlac{"flac", "flac"};
const e2e::SoundFormat kWav{"wav 16-bit", "wav"};
const e2e::SoundFormat kOpus{"opus", "opus"};

class SoundOnSink : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("PULSE_SERVER")) {
            GTEST_SKIP() << "no PulseAudio server (PULSE_SERVER) to record from";
        }
        ASSERT_TRUE(recorder.start()) << "could not record the sink";
    }

    QString tone(const e2e::SoundFormat& format, int hertz, double seconds) {
        const QString path = dir.filePath(QStringLiteral("%1-%2.%3")
                                              .arg(hertz)
                                              .arg(seconds)
                                              .arg(QString::fromLatin1(format.extension)));
        EXPECT_TRUE(e2e::MakeSoundFile(format, path, hertz, seconds));
        return path;
    }

    // The recording time at which the sink plays the pitch, once it does.
    std::optional<double> waitForPitch(int hertz) {
        constexpr double kStretch = e2e::SinkRecorder::kStretch;
        return recorder.waitForStretch(
            [&](double start) {
                return recorder.rms(start, kStretch) > kLoud &&
                       std::abs(recorder.frequency(start, kStretch) - hertz) < hertz * 0.05;
            },
            0);
    }

    QTemporaryDir dir;
    e2e::SinkRecorder recorder;
    platform::QtSoundPlayer player;
};

// A start while a sound plays cuts that sound off: after the short second one, silence, though
// the first would still be playing.
TEST_F(SoundOnSink, ASecondStartCutsOffTheSoundThatPlays) {
    // Long enough that the second start comes well within it on a busy machine too.
    constexpr double kFirstSeconds = 8.0;
    const QString longTone = tone(kWav, 440, kFirstSeconds);
    const QString shortTone = tone(kFlac, 880, 0.6);
    player.playOnce(longTone);
    const std::optional<double> first = waitForPitch(440);
    ASSERT_TRUE(first) << "the first sound is not heard";
    player.playOnce(shortTone);
    const std::optional<double> second = waitForPitch(880);
    ASSERT_TRUE(second) << "the second sound is not heard";
    const double firstEnds = *first + kFirstSeconds;
    ASSERT_LT(*second, firstEnds - 1.0) << "the second came too late to show a cut";
    ASSERT_TRUE(recorder.recordUntil(firstEnds + 0.2));
    EXPECT_LT(recorder.rms(*second + 0.9, firstEnds - (*second + 0.9)), kSilent)
        << "the first sound goes on after the second";
}

// A looping sound goes round until stopped, and stop() silences it for good.
TEST_F(SoundOnSink, ALoopingSoundGoesRoundUntilStopped) {
    player.playLooping(tone(kFlac, 660, 0.5));
    const std::optional<double> heard = waitForPitch(660);
    ASSERT_TRUE(heard) << "the sound is not heard";
    ASSERT_TRUE(recorder.recordUntil(*heard + 2.0));
    EXPECT_GT(recorder.rms(*heard + 1.2, 0.6), kLoud) << "it did not go round";
    const double stopped = recorder.seconds();
    player.stop();
    const std::optional<double> silent = recorder.waitForSilence(kSilent, stopped);
    ASSERT_TRUE(silent) << "still heard after stop()";
    ASSERT_TRUE(recorder.recordUntil(*silent + 1.5));
    EXPECT_LT(recorder.rms(*silent, 1.4), kSilent) << "heard again after stop()";
}

// Decoding a long file holds up nothing on the thread that started it: starting returns at once,
// and the caller's events keep coming while the file decodes. Ten minutes of Opus take the
// decoder a good while on any machine. The decoder takes one file at a time, in order, so a check
// asked for right after the start is answered once that start's decoding has ended: the caller's
// own clock says how long the decoding took, with no recording to line up.
TEST_F(SoundOnSink, DecodingALongSoundDoesNotHoldUpTheCaller) {
    const QString longSound = tone(kOpus, 440, 600);
    const QString marker = tone(kWav, 440, 0.1);
    // The module loads on the first sound, on the caller's thread; that is not decoding.
    bool loaded = false;
    player.check(marker, [&](const auto&) { loaded = true; });
    ASSERT_TRUE(tests::waitUntil([&] { return loaded; })) << "the module did not answer";

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestPause = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestPause = std::max(longestPause, now - lastTick);
        lastTick = now;
    });
    ticks.start(5);
    clock.start();
    player.playOnce(longSound);
    const qint64 returned = clock.elapsed();
    std::optional<qint64> decodedAt;
    player.check(marker, [&](const auto&) {
        decodedAt = clock.elapsed();
        ticks.stop();
    });
    ASSERT_TRUE(tests::waitUntil([&] { return decodedAt.has_value(); }))
        << "the decoding did not end";
    ASSERT_TRUE(waitForPitch(440)) << "the long sound is not heard";
    player.stop();
    EXPECT_LT(returned, *decodedAt / 4) << "starting waited for the decoding";
    EXPECT_LT(longestPause, *decodedAt / 2)
        << "a pause of " << longestPause << " ms in the " << *decodedAt << " ms of decoding";
}

} // namespace

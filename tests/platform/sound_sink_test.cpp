// SPDX-License-Identifier: MIT
// The player on the tests' PulseAudio null sink, recorded from its monitor.
#include "platform/sound_player.h"
#include "tests/e2e/sink_recorder.h"
#include "tests/e2e/sound_files.h"
#include "tests/support/wait.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;

constexpr double kLoud = 0.05;
constexpr double kSilent = 0.005;

const e2e::SoundFormat kFlac{"flac", "flac"};
const e2e::SoundFormat kWav{"wav 16-bit", "wav"};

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
    std::optional<double> waitForPitch(int hertz, std::chrono::milliseconds limit) {
        std::optional<double> heard;
        (void)tests::waitUntil(
            [&] {
                const double now = recorder.seconds();
                if (now > 0.3 && recorder.rms(now - 0.25, 0.2) > kLoud &&
                    std::abs(recorder.frequency(now - 0.25, 0.2) - hertz) < hertz * 0.05) {
                    heard = now - 0.25;
                }
                return heard.has_value();
            },
            limit);
        return heard;
    }

    bool recordUntil(double second) {
        return tests::waitUntil([&] { return recorder.seconds() >= second; }, 15s);
    }

    QTemporaryDir dir;
    e2e::SinkRecorder recorder;
    platform::QtSoundPlayer player;
};

// A start while a sound plays cuts that sound off: after the short second one, silence, though
// the first would still be playing.
TEST_F(SoundOnSink, ASecondStartCutsOffTheSoundThatPlays) {
    const QString longTone = tone(kWav, 440, 4.0);
    const QString shortTone = tone(kFlac, 880, 0.6);
    player.playOnce(longTone);
    const std::optional<double> first = waitForPitch(440, 10s);
    ASSERT_TRUE(first) << "the first sound is not heard";
    player.playOnce(shortTone);
    const std::optional<double> second = waitForPitch(880, 10s);
    ASSERT_TRUE(second) << "the second sound is not heard";
    ASSERT_LT(*second, *first + 3.0) << "the second came too late to show a cut";
    ASSERT_TRUE(recordUntil(*first + 4.2));
    EXPECT_LT(recorder.rms(*second + 0.9, *first + 4.0 - (*second + 0.9)), kSilent)
        << "the first sound goes on after the second";
}

// A looping sound goes round until stopped, and stop() silences it.
TEST_F(SoundOnSink, ALoopingSoundGoesRoundUntilStopped) {
    player.playLooping(tone(kFlac, 660, 0.5));
    const std::optional<double> heard = waitForPitch(660, 10s);
    ASSERT_TRUE(heard) << "the sound is not heard";
    ASSERT_TRUE(recordUntil(*heard + 2.0));
    EXPECT_GT(recorder.rms(*heard + 1.2, 0.6), kLoud) << "it did not go round";
    player.stop();
    const double stopped = recorder.seconds();
    ASSERT_TRUE(recordUntil(stopped + 1.5));
    EXPECT_LT(recorder.rms(stopped + 0.6, 0.8), kSilent) << "still heard after stop()";
}

// Decoding a long file holds up nothing on the thread that started it: its events keep coming
// while the file decodes, with no pause near the time from the start to the first sample heard.
TEST_F(SoundOnSink, DecodingALongSoundDoesNotHoldUpTheCaller) {
    const QString longSound = tone(kFlac, 440, 600);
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
    const double started = recorder.seconds();
    player.playOnce(longSound);
    const qint64 returned = clock.elapsed();
    const std::optional<double> heard = waitForPitch(440, 60s);
    ticks.stop();
    player.stop();
    ASSERT_TRUE(heard) << "the long sound is not heard";
    // Where on the recording the sound began, to 50 ms.
    double onset = started;
    while (onset < *heard && recorder.rms(onset, 0.05) < kLoud) {
        onset += 0.05;
    }
    const auto untilHeardMs = static_cast<qint64>((onset - started) * 1000);
    ASSERT_GT(untilHeardMs, 100) << "decoded too fast to tell";
    EXPECT_LT(returned, untilHeardMs / 4) << "starting waited for the decoding";
    EXPECT_LT(longestPause, untilHeardMs / 2) << "a pause of " << longestPause << " ms in the "
                                              << untilHeardMs << " ms until the sound began";
}

} // namespace

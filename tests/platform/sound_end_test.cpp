// SPDX-License-Identifier: MIT
// The player ended at each moment of a sound, on the tests' PulseAudio null sink.
#include "platform/sound_player.h"
#include "tests/e2e/sink_recorder.h"
#include "tests/e2e/sound_files.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The player may go at any moment: while its file decodes, while it plays once, while it loops,
// while a check decodes. Each time every thread of the sound ends with it, none is left running,
// and nothing it had under way reports afterwards (the sanitizer build runs this too).
TEST(SoundEnd, ThePlayerCanGoAtAnyMomentOfASound) {
    if (!qEnvironmentVariableIsSet("PULSE_SERVER")) {
        GTEST_SKIP() << "no PulseAudio server (PULSE_SERVER) to play on";
    }
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.flac"));
    ASSERT_TRUE(e2e::MakeSoundFile({"flac", "flac"}, tone, 660, 1.0));
    const QString longSound = dir.filePath(QStringLiteral("long.flac"));
    ASSERT_TRUE(e2e::MakeSoundFile({"flac", "flac"}, longSound, 440, 300));
    e2e::SinkRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "could not record the sink";
    const auto heard = [&] {
        return tests::waitUntil([&] {
            const double now = recorder.seconds();
            return now > 0.3 && recorder.rms(now - 0.25, 0.2) > 0.05;
        });
    };
    const auto silent = [&] {
        return tests::waitUntil([&] {
            const double now = recorder.seconds();
            return now > 0.3 && recorder.rms(now - 0.25, 0.2) < 0.005;
        });
    };

    const struct {
        const char* moment;
        std::function<void(platform::QtSoundPlayer&, bool& reported)> bringAbout;
    } moments[] = {
        {"decoding", [&](auto& player, bool&) { player.playOnce(longSound); }},
        {"playing once",
         [&](auto& player, bool&) {
             player.playOnce(tone);
             ASSERT_TRUE(heard()) << "not heard";
         }},
        {"looping",
         [&](auto& player, bool&) {
             player.playLooping(tone);
             ASSERT_TRUE(heard()) << "not heard";
         }},
        {"checking",
         [&](auto& player, bool& reported) {
             player.check(longSound, [&reported](const auto&) { reported = true; });
         }},
    };
    tests::LogCapture log("deskclocks.sound");
    for (const auto& m : moments) {
        SCOPED_TRACE(m.moment);
        bool reported = false;
        {
            platform::QtSoundPlayer player(
                [&](const QString&, const QString&) { reported = true; });
            m.bringAbout(player, reported);
            reported = false;
        }
        tests::runEventsFor(
            std::chrono::milliseconds(200)); // the span is the subject: nothing comes
        EXPECT_FALSE(reported) << "reported after the player went";
        EXPECT_TRUE(silent()) << "still heard after the player went";
    }
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

} // namespace

// SPDX-License-Identifier: MIT
#include "tests/e2e/sink_recorder.h"
#include "tests/e2e/sound_files.h"
#include "tests/settings/dialog_fixture.h"
#include "tests/support/wait.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Selecting a set slot in the dialog plays its sound on the real sound server; a slot whose file
// has gone plays nothing.
TEST(SettingsDialogSound, ASetSlotIsHeardAndOneWithoutItsFileIsNot) {
    if (!qEnvironmentVariableIsSet("PULSE_SERVER")) {
        GTEST_SKIP() << "no PulseAudio server (PULSE_SERVER) to record from";
    }
    platform::QtSoundPlayer sound;
    tests::DialogFixture fixture(&sound);
    const QString bell = fixture.configHome() + "/bell.wav";
    tests::WriteSineWav(bell, 1.0);
    fixture.writeChimeFile(tests::DialogFixture::chimeRecordWith(
        {{2, bell.toUtf8()}, {3, (fixture.configHome() + "/gone.wav").toUtf8()}}));
    fixture.open();

    const struct {
        const char* slot;
        bool heard;
    } cases[] = {{"Cmd_Set3", false}, {"Cmd_Set2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        e2e::SinkRecorder recorder;
        ASSERT_TRUE(recorder.start()) << "could not record the sink";
        const double pressed = recorder.seconds();
        fixture.control<QAbstractButton>(c.slot).click();
        if (c.heard) {
            EXPECT_TRUE(recorder.waitForSound(0.1, pressed)) << "the slot's sound is not heard";
        } else {
            // Nothing may sound in the second after the press: the span is part of the test.
            ASSERT_TRUE(recorder.recordUntil(pressed + 1.0));
            const double rms = recorder.rms(0, recorder.seconds());
            ASSERT_GE(rms, 0) << "could not record the sink";
            EXPECT_LT(rms, 0.01);
        }
    }
    EXPECT_TRUE(fixture.files().folders.empty()) << "no chooser for a set slot";
}

// A chosen file is decoded before the slot takes it: files that are no sound are refused with the
// dialog's message and leave the slot and the chooser's folder as they were; a sound is taken.
TEST(SettingsDialogSound, AFileThatDoesNotPlayIsRefusedAndASoundIsTaken) {
    platform::QtSoundPlayer sound;
    tests::DialogFixture fixture(&sound);
    const auto unplayable = e2e::MakeUnplayableFiles(fixture.configHome());
    const QString bell = fixture.configHome() + "/sounds/bell.oga";
    QDir().mkpath(fixture.configHome() + "/sounds");
    ASSERT_TRUE(e2e::MakeSoundFile({"ogg vorbis", "oga"}, bell, 660, 0.3));
    fixture.open();
    const QString folderBefore = fixture.app().lastWavFolder();
    std::vector<QString> refused;
    for (const auto& file : unplayable) {
        SCOPED_TRACE(file.name);
        fixture.files().answers = {file.path};
        fixture.control<QAbstractButton>("Cmd_Set1").click();
        refused.push_back(file.path);
        EXPECT_TRUE(tests::waitUntil([&] { return fixture.files().unplayable == refused; }));
        EXPECT_FALSE(fixture.dialog().chimes().isSet(1));
        EXPECT_TRUE(fixture.control<QLabel>("wav_path").text().isEmpty());
        EXPECT_EQ(fixture.app().lastWavFolder(), folderBefore);
    }
    fixture.files().answers = {bell};
    fixture.control<QAbstractButton>("Cmd_Set1").click();
    EXPECT_TRUE(tests::waitUntil([&] { return fixture.dialog().chimes().isSet(1); }))
        << "the sound is not taken";
    EXPECT_EQ(fixture.dialog().chimes().path(1), bell);
    EXPECT_EQ(fixture.control<QAbstractButton>("Cmd_Set1").text(), QStringLiteral("■"));
    EXPECT_EQ(fixture.app().lastWavFolder(), fixture.configHome() + "/sounds");
    EXPECT_EQ(fixture.files().unplayable, refused);
}

} // namespace

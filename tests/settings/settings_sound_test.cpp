// SPDX-License-Identifier: MIT
#include "tests/e2e/sink_recorder.h"
#include "tests/settings/dialog_fixture.h"
#include "tests/support/wait.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace {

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
        // The recording listened to: a moment before the press and the second after it.
        tests::runEventsFor(std::chrono::milliseconds(300));
        fixture.control<QAbstractButton>(c.slot).click();
        tests::runEventsFor(std::chrono::milliseconds(900));
        recorder.stop();
        const double rms = recorder.rms(0, 1.2);
        ASSERT_GE(rms, 0) << "could not record the sink";
        if (c.heard) {
            EXPECT_GT(rms, 0.1);
        } else {
            EXPECT_LT(rms, 0.01);
        }
    }
    EXPECT_TRUE(fixture.files().folders.empty()) << "no chooser for a set slot";
}

} // namespace

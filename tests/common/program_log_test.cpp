// SPDX-License-Identifier: MIT
#include "common/program_log.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

namespace {

// A failure is one line however its path is named: a newline in the path cannot start a second
// line that looks like the program's own.
TEST(ProgramLog, AFailureIsOneLineWhateverThePath) {
    const common::ProgramLog log("queloclock");
    tests::LogCapture captured("queloclock");
    log.failure("sound not played", QStringLiteral("/tmp/bad\nqueloclock: forged line.wav"),
                QStringLiteral("missing"));
    log.failure("settings not saved",
                platform::Outcome::failure(QStringLiteral("/home/a/.config/x.ini"),
                                           QStringLiteral("cannot be written")));
    EXPECT_EQ(
        captured.lines(),
        (QStringList{
            QStringLiteral("sound not played: \"/tmp/bad\\nqueloclock: forged line.wav\": missing"),
            QStringLiteral("settings not saved: /home/a/.config/x.ini: cannot be written")}));
}

} // namespace

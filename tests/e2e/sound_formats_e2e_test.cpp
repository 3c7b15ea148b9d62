// SPDX-License-Identifier: MIT
// Every sound format a desktop has, heard on the tests' null sink as a chime of the ball clock and
// as an alarm of the pendulum clock; files that are no sound stay silent and are reported once.
#include "tests/e2e/clock_places.h"
#include "tests/e2e/program.h"
#include "tests/e2e/program_copy.h"
#include "tests/e2e/sink_recorder.h"
#include "tests/e2e/sound_files.h"
#include "tests/e2e/x_display.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;

constexpr int kPitch = 660;
constexpr double kLoud = 0.05;
constexpr double kSilent = 0.005;

// A chime table with one hour's entry set to the given file.
QByteArray ChimeRecordFor(int entry, const QByteArray& path) {
    QByteArray bytes(3341, '\0');
    bytes[2 * entry] = '\xFF';
    bytes[2 * entry + 1] = '\xFF';
    bytes.replace(26 + 255 * entry, 255, path.leftJustified(255, ' '));
    return bytes;
}

QString Today() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd"));
}

// The recording time at which the sink first plays something loud, once it has.
std::optional<double> WaitForSound(const e2e::SinkRecorder& recorder) {
    std::optional<double> heard;
    (void)tests::waitUntil([&] {
        const double now = recorder.seconds();
        if (now > 0.3 && recorder.rms(now - 0.25, 0.2) > kLoud) {
            heard = now - 0.25;
        }
        return heard.has_value();
    });
    return heard;
}

// Starts the ball clock a second before 15 o'clock with its time held until its face is up, then
// moves the held time on to the full hour: the clock's next tick sees it however long the start
// takes and however busy the machine is.
void StartIntoTheFullHour(const e2e::XDisplay& x, e2e::Program& clock) {
    clock.startHeld(Today() + QStringLiteral(" 14:59:59"));
    EXPECT_TRUE(tests::waitUntil([&] { return e2e::faceReady(x, clock); }))
        << "the clock's face did not come up";
    clock.holdClockAt(Today() + QStringLiteral(" 15:00:00"));
}

bool RecordUntil(const e2e::SinkRecorder& recorder, double second) {
    return tests::waitUntil([&] { return recorder.seconds() >= second; });
}

// The ball clock with one hour's chime set to the file and its show cut: it would cover the
// screen, and these tests listen only.
void SetChime(const e2e::Program& clock, int entry, const QString& file) {
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_T.pth"),
                          ChimeRecordFor(entry, QFile::encodeName(file)));
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"), "[Setting]\nCut1=-1\n");
}

// Starts the pendulum clock at a faked 07:00:20 with its first alarm set for 7:00, which then
// rings at once: held within the alarm's minute, which the first tick sees however long the start
// takes.
void StartWithItsAlarmRinging(e2e::Program& clock) {
    clock.writeConfigFile(QStringLiteral("Lomar_Clock/Lomar_Clock.ini"),
                          "[Setting]\nSound_c1=\" 1\"\nSound_h1=\" 7\"\nSound_m1=\" 0\"\n");
    clock.setEnvironment(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    clock.startHeld(QStringLiteral("2026-12-20 07:00:20"));
}

std::string CaseName(const char* name) {
    std::string s = name;
    std::replace_if(
        s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; },
        '_');
    return s;
}

class SoundFormatOnSink : public ::testing::TestWithParam<e2e::SoundFormat> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
        ASSERT_TRUE(recorder.start()) << "could not record the sink";
    }
    e2e::XDisplay x;
    e2e::SinkRecorder recorder;
};

TEST_P(SoundFormatOnSink, SoundsAsTheChimeOfTheFullHourAtItsPitch) {
    e2e::Program clock(QStringLiteral("queloclock"));
    const QString file = clock.homePath() + QStringLiteral("/chime.") + GetParam().extension;
    ASSERT_TRUE(e2e::MakeSoundFile(GetParam(), file, kPitch, 1.5));
    SetChime(clock, 3, file); // 15 o'clock plays entry 3
    clock.setEnvironment(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    StartIntoTheFullHour(x, clock);
    const std::optional<double> heard = WaitForSound(recorder);
    ASSERT_TRUE(heard) << "no chime heard";
    ASSERT_TRUE(RecordUntil(recorder, *heard + 2.5));
    EXPECT_NEAR(recorder.frequency(*heard + 0.3, 0.8), kPitch, kPitch * 0.03);
    EXPECT_LT(recorder.rms(*heard + 1.9, 0.5), kSilent) << "the chime plays once";
    EXPECT_TRUE(clock.running());
    EXPECT_FALSE(clock.errorOutput().contains("sound not played")) << clock.errorOutput().data();
}

TEST_P(SoundFormatOnSink, LoopsAsAnAlarmAtItsPitch) {
    e2e::ProgramCopy copy(QStringLiteral("lomarclock"));
    ASSERT_TRUE(copy.ready()) << "could not copy the program with its sound module";
    // The alarm's file name is fixed; the format is found from the contents.
    ASSERT_TRUE(
        e2e::MakeSoundFile(GetParam(), copy.filePath(QStringLiteral("Sound1.wav")), kPitch, 1.0));
    e2e::Program clock(QStringLiteral("lomarclock"), copy.folder());
    StartWithItsAlarmRinging(clock);
    const std::optional<double> heard = WaitForSound(recorder);
    ASSERT_TRUE(heard) << "no alarm heard";
    ASSERT_TRUE(RecordUntil(recorder, *heard + 3.2));
    // The file lasts a second: these stretches lie in its second and third rounds.
    for (const double at : {1.3, 2.4}) {
        EXPECT_GT(recorder.rms(*heard + at, 0.5), kLoud) << "silent " << at << " s in";
        EXPECT_NEAR(recorder.frequency(*heard + at, 0.5), kPitch, kPitch * 0.03) << at << " s in";
    }
    EXPECT_TRUE(clock.running());
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundFormatOnSink,
                         ::testing::ValuesIn(e2e::DesktopSoundFormats()),
                         [](const auto& c) { return CaseName(c.param.name); });

// A chime that is no sound: silent at the full hour, one line on standard error, and the clock
// goes on moving its hands.
class UnplayableChime : public ::testing::TestWithParam<int> {};

TEST_P(UnplayableChime, StaysSilentIsReportedOnceAndTheClockRuns) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    const auto files = e2e::MakeUnplayableFiles(clock.homePath());
    const e2e::UnplayableFile& file = files.at(static_cast<std::size_t>(GetParam()));
    SetChime(clock, 3, file.path);
    e2e::SinkRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "could not record the sink";
    clock.setEnvironment(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    StartIntoTheFullHour(x, clock);
    const QByteArray line = "sound not played: " + QFile::encodeName(file.path) + ": ";
    ASSERT_TRUE(tests::waitUntil([&] { return clock.errorOutput().contains(line); }))
        << file.name << " is not reported: " << clock.errorOutput().data();
    const double reported = recorder.seconds();
    // The second ball goes on moving: the clock is not frozen.
    clock.releaseClock();
    std::vector<e2e::TopWindow> before = x.windowsOf(clock.pid());
    const auto places = [](const std::vector<e2e::TopWindow>& windows) {
        std::vector<QPoint> p;
        for (const auto& w : windows) {
            p.push_back(w.geometry.topLeft());
        }
        std::sort(p.begin(), p.end(), [](QPoint a, QPoint b) {
            return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y());
        });
        return p;
    };
    EXPECT_TRUE(tests::waitUntil([&] {
        const auto now = x.windowsOf(clock.pid());
        return now.size() == 15 && places(now) != places(before);
    })) << "the hands stopped";
    ASSERT_TRUE(RecordUntil(recorder, reported + 1.0));
    EXPECT_LT(recorder.rms(0, recorder.seconds()), kSilent) << "something was heard";
    EXPECT_EQ(clock.errorOutput().count(line), 1) << clock.errorOutput().data();
    EXPECT_TRUE(clock.running());
}

// A chime path with a newline and what would pass for a line of the clock's own: each line that
// names it is one line, the path quoted and its newline escaped.
TEST(ChimeLog, APathWithANewlineStaysOnItsLine) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    const QString folder = clock.homePath();
    SetChime(clock, 3, folder + QStringLiteral("/bad\nqueloclock: forged line.wav"));
    clock.setEnvironment(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    StartIntoTheFullHour(x, clock);
    const QByteArray quoted =
        '"' + QFile::encodeName(folder) + "/bad\\nqueloclock: forged line.wav\"";
    ASSERT_TRUE(clock.waitForErrorLine("queloclock: sound not played: " + quoted + ": missing"))
        << clock.errorOutput().data();
    EXPECT_TRUE(clock.errorOutput().contains("queloclock: chime started: " + quoted + '\n'))
        << clock.errorOutput().data();
    EXPECT_FALSE(clock.errorOutput().contains("\nqueloclock: forged"))
        << clock.errorOutput().data();
}

// A FLAC file of 42 bytes whose header claims 8 channels at 1 048 575 Hz for 2^36 frames: one
// line says it is not played and the clock runs on, with its memory held to 8 GB so that nothing
// can be set aside for what the header claims (at most ten minutes of it are 10 GB).
TEST(ChimeMemory, AHeaderThatClaimsAHugeSoundIsReportedAndTheClockRuns) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    const QString flac = clock.homePath() + QStringLiteral("/huge.flac");
    QFile file(flac);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(e2e::FlacHeaderOnly(1048575, 8, 0xFFFFFFFFF));
    file.close();
    const QString launcher = clock.homePath() + QStringLiteral("/limited");
    QFile script(launcher);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nulimit -v 8388608 || exit 3\nexec \"$@\"\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    clock.setLauncher(launcher);
    SetChime(clock, 3, flac);
    clock.setEnvironment(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    StartIntoTheFullHour(x, clock);
    const QByteArray line = "sound not played: " + QFile::encodeName(flac) + ": ";
    ASSERT_TRUE(
        tests::waitUntil([&] { return clock.errorOutput().contains(line) || !clock.running(); }));
    ASSERT_TRUE(clock.running()) << "the clock ended: " << clock.errorOutput().data();
    EXPECT_EQ(clock.errorOutput().count(line), 1) << clock.errorOutput().data();
    EXPECT_TRUE(clock.running()) << clock.errorOutput().data();
}

// Either clock ends at once and cleanly when asked while its sound plays: every thread of the
// sound ends before the program does, none is left running.
TEST(SoundEnd, TheBallClockEndsCleanlyWhileItsChimePlays) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::SinkRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "could not record the sink";
    e2e::Program clock(QStringLiteral("queloclock"));
    const QString file = clock.homePath() + QStringLiteral("/chime.wav");
    ASSERT_TRUE(e2e::MakeSoundFile({"wav 16-bit", "wav"}, file, kPitch, 20));
    SetChime(clock, 3, file);
    clock.setEnvironment(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    StartIntoTheFullHour(x, clock);
    ASSERT_TRUE(WaitForSound(recorder)) << "no chime heard";
    clock.stop();
    EXPECT_EQ(clock.waitForExit(), 0);
    EXPECT_FALSE(clock.errorOutput().contains("did not end")) << clock.errorOutput().data();
}

TEST(SoundEnd, ThePendulumClockEndsCleanlyWhileItsAlarmLoops) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::SinkRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "could not record the sink";
    e2e::ProgramCopy copy(QStringLiteral("lomarclock"));
    ASSERT_TRUE(copy.ready()) << "could not copy the program with its sound module";
    ASSERT_TRUE(e2e::MakeSoundFile({"flac", "flac"}, copy.filePath(QStringLiteral("Sound1.wav")),
                                   kPitch, 0.5));
    e2e::Program clock(QStringLiteral("lomarclock"), copy.folder());
    StartWithItsAlarmRinging(clock);
    const std::optional<double> heard = WaitForSound(recorder);
    ASSERT_TRUE(heard) << "no alarm heard";
    ASSERT_TRUE(RecordUntil(recorder, *heard + 1.2)) << "not round once";
    clock.stop();
    EXPECT_EQ(clock.waitForExit(), 0);
    EXPECT_FALSE(clock.errorOutput().contains("did not end")) << clock.errorOutput().data();
}

std::string UnplayableName(const ::testing::TestParamInfo<int>& c) {
    static const char* const names[] = {"text_file", "empty_file", "cut_ogg", "folder"};
    return names[c.param];
}

INSTANTIATE_TEST_SUITE_P(Files, UnplayableChime, ::testing::Range(0, 4), UnplayableName);

} // namespace

// SPDX-License-Identifier: MIT
#include "show_test_support.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct TraceRun {
    int exitCode;
    QString out;
    QString err;
};

TraceRun Showtrace(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(SHOWTRACE_PATH), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString Golden(const char* name) {
    QFile file(QStringLiteral(SHOW_GOLDEN_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// Every show in the dispatcher's table has a golden trace with the tracer's defaults.
TEST(Showtrace, KeepsTheGoldenTraceOfEveryWrittenShow) {
    for (const int hour : showtest::kEveryHour) {
        const std::string name = "hour" + std::to_string(hour) + ".txt";
        const TraceRun run = Showtrace({"--hour", QString::number(hour)});
        EXPECT_EQ(run.exitCode, 0) << name;
        EXPECT_EQ(run.out.toStdString(), Golden(name.c_str()).toStdString())
            << name << ": a new show's trace is written by\n  build/bin/showtrace --hour " << hour
            << " > tests/show/golden/" << name;
    }
}

TEST(Showtrace, KeepsTheGoldenTraces) {
    struct Case {
        const char* golden;
        QStringList arguments;
    };
    const Case cases[] = {
        // Hour 1 with one cycle: redraw, to the walls, home, redraw, cross-over at home.
        {"hour1_loop1.txt", {"--hour", "1", "--loop", "1"}},
        // The coin orbit with small balls (frames without the numeral, mirrored frames), stopped
        // on its laps; the show of the hour then stops after its first glide. The second ball
        // was never placed and stands in the corner.
        {"orbit2_stopped.txt",
         {"--hour", "1", "--loop", "3", "--opening", "orbit2", "--ball-size", "12", "--stop-at",
          "40", "--rnd", "0.3,0.8", "--cut4", "--time", "10:20:30", "--screen", "800x600"}},
    };
    for (const Case& c : cases) {
        const TraceRun run = Showtrace(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.golden;
        EXPECT_EQ(run.out.toStdString(), Golden(c.golden).toStdString()) << c.golden;
    }
}

TEST(Showtrace, StopsAfterTheFrameLimitAndSaysSo) {
    const TraceRun run = Showtrace({"--max-frames", "7", "--opening", "auto"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.count(QLatin1Char('\n')), 7);
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("stopped after 7 frames")))
        << run.err.toStdString();
}

// The options a live show's log gives: balls placed one by one, each Rnd() value once, a press
// before the first frame.
TEST(Showtrace, ReplaysWithTheOptionsOfALiveShow) {
    const quelo::StageInput input = quelo::ClockSetupInput({});
    QStringList places;
    for (int i = 1; i <= quelo::kBallCount; ++i) {
        const QPoint at = input.ballTopLeftTwips[static_cast<std::size_t>(i)];
        places << QString::number(at.x()) << QString::number(at.y());
    }
    const TraceRun placed = Showtrace({"--hour", "1", "--balls", places.join(',')});
    EXPECT_EQ(placed.exitCode, 0);
    EXPECT_EQ(placed.out.toStdString(), Golden("hour1.txt").toStdString());

    const TraceRun cycled = Showtrace({"--loop", "1", "--rnd", "0.3,0.6"});
    const TraceRun once = Showtrace(
        {"--loop", "1", "--rnd-once", "--rnd",
         "0.3,0.6,0.3,0.6,0.3,0.6,0.3,0.6,0.3,0.6,0.3,0.6,0.3,0.6,0.3,0.6,0.3,0.6,0.3,0.6,0.3,0.6,"
         "0.3,0.6,0.3"});
    EXPECT_EQ(once.exitCode, 0) << once.err.toStdString();
    EXPECT_EQ(once.out, cycled.out);
    const TraceRun tooFew = Showtrace({"--loop", "1", "--rnd-once", "--rnd", "0.3,0.6"});
    EXPECT_EQ(tooFew.exitCode, 3);
    EXPECT_TRUE(tooFew.err.contains(QStringLiteral("drew more than the 2 values of --rnd")))
        << tooFew.err.toStdString();

    // Stopped from the start: the first glide to the walls, straight home, the clock redrawn.
    const TraceRun stopped = Showtrace({"--loop", "5", "--stop-at", "0"});
    EXPECT_EQ(stopped.out.count(QLatin1Char('\n')), 1 + 20 + 20 + 1);
    EXPECT_TRUE(stopped.out.endsWith(QStringLiteral("F 42 R\n")));
}

TEST(Showtrace, RefusesValuesItCannotUse) {
    for (const QStringList& arguments :
         {QStringList{"--rnd", "0.5,1"}, QStringList{"--rnd", "nan"},
          QStringList{"--rnd", "0.2,inf"}, QStringList{"--rnd", "-inf"},
          QStringList{"--rnd", "0.5,-nan"}, QStringList{"--hour", "13"},
          QStringList{"--screen", "800"}, QStringList{"--opening", "twirl"},
          QStringList{"--time", "25:00:00"}, QStringList{"--ball-size", "0"},
          QStringList{"--balls", "1,2"}, QStringList{"--stop-at", "-1"}}) {
        const TraceRun run = Showtrace(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("showtrace: "))) << run.err.toStdString();
    }
}

} // namespace

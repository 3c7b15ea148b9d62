#include "tests/e2e/program.h"
#include "tests/e2e/sink_recorder.h"
#include "tests/e2e/x_display.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString kIni = QStringLiteral("Lomar_Clock/Lomar_Clock.ini");
const QSize kWindowSize(98, 157);

int RoundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// The clock's one window, once it is mapped.
std::optional<e2e::TopWindow> ClockWindowOf(const e2e::XDisplay& x, const e2e::Program& clock) {
    std::vector<e2e::TopWindow> windows;
    if (!e2e::waitUntil(
            [&] {
                windows = x.windowsOf(clock.pid());
                return windows.size() == 1;
            },
            5s)) {
        return std::nullopt;
    }
    return windows.front();
}

bool Xdotool(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
}

struct PlaceCase {
    const char* name;
    QByteArray stored;
    // Nothing: the middle of the screen on that axis.
    std::optional<int> x;
    std::optional<int> y;
};

TEST(LomarclockOnScreen, WindowStandsWhereTheSettingsSay) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    const QSize screen = x.screenSize();
    // The default place in twips, single precision and rounded to even, then in pixels.
    const int middleX =
        RoundHalfEven(RoundHalfEven((screen.width() * 15 - kWindowSize.width() * 15) / 2.0) / 15.0);
    const int middleY = RoundHalfEven(
        RoundHalfEven((screen.height() * 15 - kWindowSize.height() * 15) / 2.0) / 15.0);

    const PlaceCase cases[] = {
        {"nothing stored", "", std::nullopt, std::nullopt},
        {"a stored place", "FormX=\" 1500\"\nFormY=\" 3000\"\n", 100, 200},
        {"a place that does not convert", "FormX=left\nFormY=\" 3000\"\n", std::nullopt, 200},
        {"everything garbage", "FormX=a\nFormY=b\nShape=\" 9\"\nColor1=x\nSound_c1=y\nTopMost=z\n",
         std::nullopt, std::nullopt},
    };
    for (const PlaceCase& c : cases) {
        e2e::Program clock(QStringLiteral("lomarclock"));
        clock.writeConfigFile(kIni, "[Setting]\n" + c.stored);
        clock.start();
        const auto window = ClockWindowOf(x, clock);
        ASSERT_TRUE(window) << c.name;
        EXPECT_EQ(window->geometry,
                  QRect(QPoint(c.x.value_or(middleX), c.y.value_or(middleY)), kWindowSize))
            << c.name;
        EXPECT_TRUE(clock.running()) << c.name;
    }
}

// The clock, started a few seconds before an alarm's minute, loops that alarm's sound until
// Escape is pressed on it.
TEST(LomarclockOnSink, AlarmLoopsItsSoundUntilEscape) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("lomarclock"));
    clock.writeConfigFile(kIni, "[Setting]\nSound_c1=\" 1\"\nSound_h1=\" 7\"\nSound_m1=\" 1\"\n");

    e2e::SinkRecorder recorder;
    recorder.start();
    QElapsedTimer since;
    since.start();
    QThread::msleep(500);
    const double started = static_cast<double>(since.elapsed()) / 1000;
    clock.start(QStringLiteral("2026-12-20 07:00:57"));
    const auto window = ClockWindowOf(x, clock);
    ASSERT_TRUE(window);

    // 07:01:00 comes three seconds after the start; Sound1.wav lasts 1.6 seconds.
    const auto waitUntilSecond = [&](double second) {
        e2e::waitUntil([&] { return static_cast<double>(since.elapsed()) / 1000 >= second; }, 20s);
    };
    waitUntilSecond(started + 10.0);
    const QPoint dial = window->geometry.topLeft() + QPoint(48, 48);
    ASSERT_TRUE(
        Xdotool({QStringLiteral("mousemove"), QString::number(dial.x()), QString::number(dial.y()),
                 QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("sleep"),
                 QStringLiteral("0.2"), QStringLiteral("key"), QStringLiteral("Escape")}));
    const double silenced = static_cast<double>(since.elapsed()) / 1000;
    waitUntilSecond(silenced + 2.0);
    recorder.stop();

    constexpr double kSilent = 0.002;
    EXPECT_LT(recorder.rms(started, 2.0), kSilent) << "no sound before the alarm's minute";
    for (const double at : {4.5, 6.5, 8.5}) {
        EXPECT_GT(recorder.rms(started + at, 0.5), 5 * kSilent)
            << "sound " << at << " s after the start";
    }
    EXPECT_LT(recorder.rms(silenced + 0.8, 1.0), kSilent) << "silent after Escape";
    EXPECT_TRUE(clock.running());
}

// An alarm that starts while no sound server can be reached changes nothing a person sees.
TEST(LomarclockOnScreen, AlarmWithoutASoundDeviceKeepsTheClockRunning) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
    e2e::Program clock(QStringLiteral("lomarclock"));
    clock.writeConfigFile(kIni, "[Setting]\nSound_c1=\" 1\"\nSound_h1=\" 7\"\nSound_m1=\" 0\"\n");
    clock.start(QStringLiteral("2026-12-20 07:00:40"));
    qputenv("PULSE_SERVER", server);
    const auto window = ClockWindowOf(x, clock);
    ASSERT_TRUE(window);
    const QImage before = x.grab(window->geometry);
    QThread::msleep(2500);
    ASSERT_TRUE(clock.running());
    const auto after = ClockWindowOf(x, clock);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->geometry, window->geometry);
    EXPECT_NE(x.grab(window->geometry), before) << "the pendulum keeps swinging";
}

} // namespace

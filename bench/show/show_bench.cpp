// One presented stage frame (clear, fifteen OR draws, copy to the window) at screen sizes on the
// X server, updating only what changed against repainting the whole stage; and whole runs of the
// hour 1 show headless. With XVFB_PID set, the X server's CPU time per frame is counted as well.

#include "queloclock/face/ball_picture.h"
#include "queloclock/show/headless_stage.h"
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage_back_buffer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using quelo::StageBackBuffer;

// Shows a back buffer as the stage window does.
class FrameView final : public QWidget {
  public:
    FrameView() {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    const StageBackBuffer* buffer = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override {
        if (buffer) {
            QPainter painter(this);
            buffer->paint(painter, event->region());
        }
    }
};

// CPU time the X server has used so far, from /proc, when its process id is known.
double ServerCpuSeconds() {
    static const QByteArray pid = qgetenv("XVFB_PID");
    if (pid.isEmpty()) {
        return 0;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Fields 14 and 15 of the line (utime, stime) are 11 and 12 after the command name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / 100.0;
}

std::array<platform::Raster, quelo::kBallCount + 1> BallSprites(const quelo::ClockSettings& s) {
    std::array<platform::Raster, quelo::kBallCount + 1> sprites;
    for (int k = 1; k <= quelo::kNumeralCount; ++k) {
        sprites[static_cast<std::size_t>(k)] =
            quelo::NumeralBallPicture(s, k, QApplication::font());
    }
    for (int kind = quelo::kHourBall; kind <= quelo::kSecondBall; ++kind) {
        sprites[static_cast<std::size_t>(quelo::HandBallNumber(kind))] = quelo::PlainBall(s, kind);
    }
    return sprites;
}

quelo::ClockSettings ShowSettings() {
    quelo::ClockSettings s;
    s.Ball_Size = 25;
    s.M_Color = {0, 0x800000, 0x008080, 0x800080, 0x808000};
    s.M_Color_J = {0, 0xFFFFFF, 0, 0, 0};
    s.Moji = {false, true, true, true, true};
    return s;
}

// Frames of the numerals gliding between the clock and the walls with the hands at home, as in
// the hour 1 show, until the benchmark has enough.
void BM_StageFrame(benchmark::State& state) {
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto updates = state.range(2) == 0 ? StageBackBuffer::Updates::ChangedAreas
                                             : StageBackBuffer::Updates::WholeStage;
    quelo::ClockSetup setup;
    setup.screenPx = size;
    quelo::StageInput input = quelo::ClockSetupInput(setup);
    input.settings = [&] {
        quelo::ClockSettings s = ShowSettings();
        s.FormX = input.settings.FormX;
        s.FormY = input.settings.FormY;
        s.Hankei = input.settings.Hankei;
        return s;
    }();
    quelo::StageState s;
    quelo::LoadStage(s, input);

    FrameView view;
    StageBackBuffer buffer(size, 0, 25, BallSprites(input.settings), platform::Raster(), updates,
                           [&](const QRegion& region) { view.repaint(region); });
    buffer.hidePhotograph();
    view.buffer = &buffer;
    view.setGeometry(QRect(QPoint(0, 0), size));
    view.show();
    QElapsedTimer waited;
    waited.start();
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QApplication::processEvents();

    std::int64_t frame = 0;
    const double serverBefore = ServerCpuSeconds();
    for (auto _ : state) {
        const double t = static_cast<double>(frame % 40) / 20.0;
        const double along = t <= 1 ? t : 2 - t;
        buffer.clear();
        for (int i = 1; i <= quelo::kBallCount; ++i) {
            const double wallX = (i * 137) % size.width();
            const double x =
                i <= quelo::kNumeralCount ? s.BallX[i] + along * (wallX - s.BallX[i]) : s.BallX[i];
            const double y = i <= quelo::kNumeralCount
                                 ? s.BallY[i] + along * (size.height() - 25 - s.BallY[i])
                                 : s.BallY[i];
            buffer.drawSprite(i, {static_cast<int>(x), static_cast<int>(y)});
        }
        buffer.present();
        ++frame;
    }
    QApplication::sync();
    if (const double serverAfter = ServerCpuSeconds(); serverAfter > 0) {
        state.counters["server_ms_per_frame"] =
            1000 * (serverAfter - serverBefore) / static_cast<double>(frame);
    }
    view.hide();
}

// A whole hour 1 show of M_Loop 10: the logic alone (trace canvas), and drawing into a back
// buffer of 1920 x 1080 without a window.
void BM_HourShow1Headless(benchmark::State& state) {
    quelo::ClockSetup setup;
    setup.screenPx = QSize(1920, 1080);
    const quelo::StageInput input = quelo::ClockSetupInput(setup);
    const bool drawing = state.range(0) != 0;
    const auto sprites = BallSprites(ShowSettings());
    int frames = 0;
    for (auto _ : state) {
        quelo::StageState s;
        quelo::LoadStage(s, input);
        platform::ScriptedRandom random({0.13, 0.71, 0.42, 0.97, 0.05, 0.58});
        quelo::WaitingClock clock(QTime(3, 0));
        quelo::TraceCanvas trace;
        StageBackBuffer buffer(setup.screenPx, 0, 25, sprites, platform::Raster(),
                               StageBackBuffer::Updates::ChangedAreas, {});
        quelo::StageCanvas& canvas = drawing ? static_cast<quelo::StageCanvas&>(buffer) : trace;
        quelo::Stage stage(s, canvas, random, clock, clock);
        quelo::HourShow1(stage);
        frames = drawing ? 0 : trace.frameCount();
    }
    if (!drawing) {
        state.counters["frames"] = frames;
    }
}

} // namespace

BENCHMARK(BM_StageFrame)
    ->ArgNames({"w", "h", "whole"})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HourShow1Headless)
    ->ArgNames({"drawing"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

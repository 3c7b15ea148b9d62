// SPDX-License-Identifier: MIT
// One presented stage frame (clear, fifteen OR draws, copy to the window) at screen sizes on the
// X server, updating only what changed against repainting the whole stage; every written hour show
// played on a window of 1920 x 1080 and of 3840 x 2160, frame by frame; and whole runs of every
// show headless. With XVFB_PID set, the X server's CPU time per frame is counted as well.

#include "platform/task.h"
#include "queloclock/face/ball_picture.h"
#include "queloclock/show/dispatcher.h"
#include "queloclock/show/headless_stage.h"
#include "queloclock/show/stage_back_buffer.h"
#include "queloclock/show/stage_presenter.h"
#include "queloclock/show/stage_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcShowBench, "bench.show", QtWarningMsg)

using quelo::StageBackBuffer;
using Milliseconds = std::chrono::duration<double, std::milli>;

const QSize kFullHd(1920, 1080);
const QSize kUltraHd(3840, 2160);

// Paints a back buffer as the stage window does; its frames reach it through a StagePresenter,
// as the stage window's do.
class FrameView final : public QWidget {
  public:
    FrameView() {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    const StageBackBuffer* buffer = nullptr;
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        if (buffer) {
            QPainter painter(this);
            buffer->paint(painter, event->region());
        }
    }
};

void ShowAndWaitForExposure(QWidget& view, QSize size) {
    view.setGeometry(QRect(QPoint(0, 0), size));
    view.show();
    QElapsedTimer waited;
    waited.start();
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QApplication::processEvents();
}

// CPU time the calling thread has used so far: what the client spends on a frame, whatever else
// the machine does meanwhile.
Milliseconds ThreadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// CPU time the X server has used so far, from /proc, when its process id is known: the run time
// of each of its threads in nanoseconds, as a show's few hundred milliseconds need (the clock
// ticks of /proc/<pid>/stat count in hundredths of a second).
double ServerCpuSeconds() {
    static const QByteArray pid = qgetenv("XVFB_PID");
    if (pid.isEmpty()) {
        return 0;
    }
    const QString tasks = QStringLiteral("/proc/%1/task").arg(QString::fromLatin1(pid));
    double seconds = 0;
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + u'/' + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly)) {
            seconds += schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
        }
    }
    return seconds;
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
    const quelo::StageGeometry g = quelo::MeasureStage(input);

    FrameView view;
    ShowAndWaitForExposure(view, size);
    quelo::StagePresenter presenter(view, size);
    const StageBackBuffer* shown = nullptr;
    StageBackBuffer buffer(
        size, 0, 25, BallSprites(input.settings), platform::Raster(), updates,
        [&](const QRegion& region) { presenter.present(*shown, region); },
        presenter.backBufferMemory());
    shown = &buffer;
    buffer.hidePhotograph();
    view.buffer = &buffer;

    std::int64_t frame = 0;
    const double serverBefore = ServerCpuSeconds();
    for (auto _ : state) {
        const double t = static_cast<double>(frame % 40) / 20.0;
        const double along = t <= 1 ? t : 2 - t;
        presenter.beforeDrawing();
        buffer.clear();
        for (int i = 1; i <= quelo::kBallCount; ++i) {
            const double wallX = (i * 137) % size.width();
            const double x =
                i <= quelo::kNumeralCount ? g.BallX[i] + along * (wallX - g.BallX[i]) : g.BallX[i];
            const double y = i <= quelo::kNumeralCount
                                 ? g.BallY[i] + along * (size.height() - 25 - g.BallY[i])
                                 : g.BallY[i];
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

// What one show cost the client on the screen, frame by frame.
struct PresentedFigures {
    std::vector<Milliseconds> frames;
    // Wall-clock time from one frame reaching the window to the next.
    std::vector<Milliseconds> intervals;
    double serverMsPerFrame = 0;
    int repaints = 0; // frames that went through the window's paint event

    Milliseconds total() const {
        return std::accumulate(frames.begin(), frames.end(), Milliseconds{});
    }
    Milliseconds mean() const {
        return frames.empty() ? Milliseconds{} : total() / static_cast<double>(frames.size());
    }
    Milliseconds worst() const {
        return frames.empty() ? Milliseconds{} : *std::max_element(frames.begin(), frames.end());
    }
    Milliseconds p99() const { return Percentile(frames, 0.99); }
    Milliseconds meanInterval() const {
        return intervals.empty()
                   ? Milliseconds{}
                   : std::accumulate(intervals.begin(), intervals.end(), Milliseconds{}) /
                         static_cast<double>(intervals.size());
    }
    Milliseconds p99Interval() const { return Percentile(intervals, 0.99); }

  private:
    // The value below which the fraction of the samples lies (nearest rank).
    static Milliseconds Percentile(std::vector<Milliseconds> samples, double fraction) {
        if (samples.empty()) {
            return {};
        }
        const auto rank =
            static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size()))) - 1;
        std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank),
                         samples.end());
        return samples[rank];
    }
};

// Whether frames are held to the stage's pacing, as in the program, or follow each other at once.
// A thread that sleeps between frames finds its caches cold: the same frame costs it several
// times the CPU that it costs back to back.
enum class Pacing { Paced, BackToBack };

// A clock that shows a new second each time it is read: the show's wait for the next whole
// second ends at once, as in a headless run.
class NewSecondEachRead final : public platform::TimeSource {
  public:
    QTime now() const override {
        now_ = now_.addSecs(1);
        return now_;
    }

  private:
    mutable QTime now_{3, 0, 0};
};

// Holds each frame as the stage window does and counts what it cost. A frame costs the client
// CPU time from the end of the previous hold to the end of its present: waiting for the server to
// have read the last frame, the show's own logic, its drawing and putting it on the window.
class MeasuredPace final : public quelo::FramePace {
  public:
    MeasuredPace(quelo::StagePresenter& presenter, Pacing pacing, PresentedFigures& figures)
        : presenter_(presenter), pacing_(pacing), figures_(figures) {}

    void begin() {
        frameClock_.start();
        frameStart_ = ThreadCpuTime();
    }
    std::chrono::milliseconds holdFrame() override {
        figures_.frames.push_back(ThreadCpuTime() - frameStart_);
        if (sinceShown_.isValid()) {
            figures_.intervals.push_back(std::chrono::nanoseconds(sinceShown_.nsecsElapsed()));
        }
        sinceShown_.start();
        const auto spent = std::chrono::nanoseconds(frameClock_.nsecsElapsed());
        const auto hold =
            std::chrono::ceil<std::chrono::milliseconds>(quelo::kMinFrameInterval - spent);
        return pacing_ == Pacing::Paced ? std::max(hold, std::chrono::milliseconds{0})
                                        : std::chrono::milliseconds{0};
    }
    void frameHeld() override {
        frameClock_.restart();
        frameStart_ = ThreadCpuTime();
        presenter_.beforeDrawing();
    }

  private:
    quelo::StagePresenter& presenter_;
    Pacing pacing_;
    PresentedFigures& figures_;
    QElapsedTimer frameClock_;
    QElapsedTimer sinceShown_;
    Milliseconds frameStart_{};
};

// Plays an hour show with the default clock from its redraw on, as the stage does after the iris,
// into a back buffer shown on a window: each present brings the changed areas onto the window,
// and the show goes on from the main loop once the frame's hold is over (or once pending events
// have run), as in the stage window.
PresentedFigures PlayPresented(int hour, QSize size, Pacing pacing) {
    quelo::ClockSetup setup;
    setup.screenPx = size;
    setup.hour = hour;
    quelo::StageGeometry g;
    quelo::StageState s;
    quelo::LoadStage(g, s, quelo::ClockSetupInput(setup));

    FrameView view;
    // Shown first, as the stage window is, so that frames go to the native window it shows in.
    ShowAndWaitForExposure(view, size);
    quelo::StagePresenter presenter(view, size);
    const StageBackBuffer* shown = nullptr;
    PresentedFigures figures;
    MeasuredPace pace(presenter, pacing, figures);
    StageBackBuffer buffer(
        size, g.M_Color_B, g.Ball_Size, BallSprites(ShowSettings()), platform::Raster(),
        StageBackBuffer::Updates::ChangedAreas,
        [&](const QRegion& changed) { presenter.present(*shown, changed); },
        presenter.backBufferMemory());
    shown = &buffer;
    buffer.hidePhotograph();
    view.buffer = &buffer;
    // The plain stage reaches the window before the show, as the iris leaves it.
    buffer.present();
    presenter.beforeDrawing();

    platform::ScriptedRandom random({0.5});
    NewSecondEachRead clock;
    platform::MainLoopResumer mainLoop;
    quelo::Stage stage(g, s, buffer, random, clock, mainLoop, &pace);
    const double serverBefore = ServerCpuSeconds();
    const int paintsBefore = view.paints;
    pace.begin();
    platform::Task show = quelo::PlayShowFromRedraw(stage, quelo::OpeningEffect::None);
    QEventLoop loop;
    show.start(lcShowBench(), "show", [&loop] { loop.quit(); });
    if (!show.done()) {
        loop.exec();
    }
    figures.repaints = view.paints - paintsBefore;
    QApplication::sync();
    if (const double serverAfter = ServerCpuSeconds(); serverAfter > 0 && !figures.frames.empty()) {
        figures.serverMsPerFrame =
            1000 * (serverAfter - serverBefore) / static_cast<double>(figures.frames.size());
    }
    view.hide();
    return figures;
}

// A whole show with the default clock from its redraw on: the logic alone (trace canvas), or
// drawing into a back buffer without a window. Returns the frame count.
int PlayHeadless(int hour, QSize size, bool drawing,
                 const std::array<platform::Raster, quelo::kBallCount + 1>& sprites) {
    quelo::ClockSetup setup;
    setup.screenPx = size;
    setup.hour = hour;
    quelo::StageGeometry g;
    quelo::StageState s;
    quelo::LoadStage(g, s, quelo::ClockSetupInput(setup));
    platform::ScriptedRandom random({0.5});
    quelo::WaitingClock clock(setup.handsAt);
    if (!drawing) {
        quelo::TraceCanvas trace;
        quelo::Stage stage(g, s, trace, random, clock, clock);
        platform::RunToEnd(quelo::PlayShowFromRedraw(stage, quelo::OpeningEffect::None));
        return trace.frameCount();
    }
    int presents = 0;
    StageBackBuffer buffer(size, g.M_Color_B, g.Ball_Size, sprites, platform::Raster(),
                           StageBackBuffer::Updates::ChangedAreas,
                           [&](const QRegion&) { ++presents; });
    buffer.hidePhotograph();
    quelo::Stage stage(g, s, buffer, random, clock, clock);
    platform::RunToEnd(quelo::PlayShowFromRedraw(stage, quelo::OpeningEffect::None));
    return presents;
}

struct ShowAndSize {
    int hour;
    int width;
    auto operator<=>(const ShowAndSize&) const = default;
};

// The figures of every show and size that ran, gathered for the closing table.
struct Results {
    std::map<ShowAndSize, PresentedFigures> presented;
    std::map<ShowAndSize, PresentedFigures> backToBack;
    std::map<ShowAndSize, Milliseconds> headless;
};

std::string SizeName(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

void RegisterShows(Results& results) {
    for (int hour = 1; hour <= 12; ++hour) {
        if (!quelo::HourShowOf(hour)) {
            continue;
        }
        for (const QSize size : {kFullHd, kUltraHd}) {
            const std::string name = "/hour:" + std::to_string(hour) + "/" + SizeName(size);
            for (const Pacing pacing : {Pacing::Paced, Pacing::BackToBack}) {
                const bool paced = pacing == Pacing::Paced;
                benchmark::RegisterBenchmark(
                    ("BM_HourShowPresented" + name + (paced ? "/paced" : "/back_to_back")).c_str(),
                    [&results, hour, size, pacing, paced](benchmark::State& state) {
                        PresentedFigures figures;
                        for (auto _ : state) {
                            figures = PlayPresented(hour, size, pacing);
                            state.SetIterationTime(figures.total().count() / 1000);
                        }
                        state.counters["frames"] = static_cast<double>(figures.frames.size());
                        state.counters["mean_ms"] = figures.mean().count();
                        state.counters["p99_ms"] = figures.p99().count();
                        state.counters["worst_ms"] = figures.worst().count();
                        state.counters["interval_mean_ms"] = figures.meanInterval().count();
                        state.counters["interval_p99_ms"] = figures.p99Interval().count();
                        state.counters["repaints"] = figures.repaints;
                        if (figures.serverMsPerFrame > 0) {
                            state.counters["server_ms_per_frame"] = figures.serverMsPerFrame;
                        }
                        (paced ? results.presented : results.backToBack)[{hour, size.width()}] =
                            figures;
                    })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
            for (const bool drawing : {false, true}) {
                benchmark::RegisterBenchmark(
                    ("BM_HourShowHeadless" + name + (drawing ? "/drawing" : "/logic")).c_str(),
                    [&results, hour, size, drawing](benchmark::State& state) {
                        const auto sprites = BallSprites(ShowSettings());
                        int frames = 0;
                        Milliseconds spent{};
                        for (auto _ : state) {
                            const Milliseconds start = ThreadCpuTime();
                            frames = PlayHeadless(hour, size, drawing, sprites);
                            spent += ThreadCpuTime() - start;
                        }
                        state.counters["frames"] = frames;
                        if (!drawing) {
                            results.headless[{hour, size.width()}] =
                                spent / static_cast<double>(state.iterations());
                        }
                    })
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

// Looks up the figures of a show and size, if they ran.
template <typename Value>
const Value* Find(const std::map<ShowAndSize, Value>& table, int hour, QSize size) {
    const auto found = table.find({hour, size.width()});
    return found == table.end() ? nullptr : &found->second;
}

// A column of the table: the value, or a dash where it did not run.
void PrintCell(int width, int decimals, std::optional<double> value) {
    if (value) {
        std::printf(" %*.*f", width, decimals, *value);
    } else {
        std::printf(" %*s", width, "-");
    }
}

// One line per show and size: the client CPU of a frame paced (mean, 99th percentile, worst) and
// back to back, 4K against 1080p (paced means), the wall-clock interval between presented frames
// (mean and 99th percentile, paced) and the whole show headless without drawing.
void PrintTable(const Results& results) {
    std::printf("\nClient CPU per frame in ms; interval between presented frames in ms; headless: "
                "the whole show without drawing, in ms\n");
    std::printf("%-4s %-9s %6s %8s %8s %8s %8s %8s %8s %8s %8s\n", "show", "size", "frames", "mean",
                "p99", "worst", "4K/1080p", "b2b", "interval", "interval", "headless");
    std::printf("%-4s %-9s %6s %8s %8s %8s %8s %8s %8s %8s\n", "", "", "", "paced", "paced",
                "paced", "mean", "mean", "mean", "p99");
    for (int hour = 1; hour <= 12; ++hour) {
        for (const QSize size : {kFullHd, kUltraHd}) {
            const PresentedFigures* paced = Find(results.presented, hour, size);
            const PresentedFigures* backToBack = Find(results.backToBack, hour, size);
            const Milliseconds* headless = Find(results.headless, hour, size);
            if (!paced && !backToBack && !headless) {
                continue;
            }
            const PresentedFigures* fullHd = Find(results.presented, hour, kFullHd);
            const bool ratio = paced && fullHd && size == kUltraHd;
            const PresentedFigures* counted = paced ? paced : backToBack;
            std::printf("%-4d %-9s", hour, SizeName(size).c_str());
            using Value = std::optional<double>;
            PrintCell(6, 0, counted ? Value(static_cast<double>(counted->frames.size())) : Value());
            PrintCell(8, 3, paced ? Value(paced->mean().count()) : Value());
            PrintCell(8, 3, paced ? Value(paced->p99().count()) : Value());
            PrintCell(8, 3, paced ? Value(paced->worst().count()) : Value());
            PrintCell(8, 2, ratio ? Value(paced->mean() / fullHd->mean()) : Value());
            PrintCell(8, 3, backToBack ? Value(backToBack->mean().count()) : Value());
            PrintCell(8, 3, paced ? Value(paced->meanInterval().count()) : Value());
            PrintCell(8, 3, paced ? Value(paced->p99Interval().count()) : Value());
            PrintCell(8, 2, headless ? Value(headless->count()) : Value());
            std::printf("\n");
        }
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

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Results results;
    RegisterShows(results);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable(results);
    return 0;
}

// SPDX-License-Identifier: MIT
#include "platform/random_source.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"
#include "platform/task.h"
#include "platform/time_source.h"
#include "queloclock/face/ball_picture.h"
#include "queloclock/show/headless_stage.h"
#include "queloclock/show/stage_back_buffer.h"
#include "queloclock/show/stage_presenter.h"
#include "queloclock/show/stage_window.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The stage makes no sound.
class Silence final : public platform::SoundPlayer {
  public:
    void playOnce(const QString&) override {}
    void playLooping(const QString&) override {}
    void stop() override {}
    void check(const QString&, CheckHandler done) override { done(std::nullopt); }
};

// The desktop's own facilities, with random values fixed so that the show is known.
struct Desktop {
    QTemporaryDir config;
    platform::IniSettingsStore settings{config.path()};
    platform::SystemTimeSource time;
    platform::ScriptedRandom random{{0.3, 0.6}};
    Silence sound;
    platform::QtScreenInfo screen;
    platform::MainLoopResumer resumer;
    platform::Services services() { return {settings, time, random, sound, screen, resumer}; }
};

// The clock at the screen centre with real ball pictures; no opening effect, a long show.
quelo::StageInput ClockOnThisScreen(const platform::ScreenInfo& screen) {
    quelo::ClockSetup setup;
    setup.screenPx = screen.sizePx();
    setup.twipsPerPixel = screen.twipsPerPixelX();
    setup.loop = 50;
    quelo::StageInput input = quelo::ClockSetupInput(setup);
    input.settings.Moji = {false, false, true, true, true};
    input.settings.M_Color = {0, 0x800000, 0x008080, 0x800080, 0x808000};
    input.settings.M_Color_J = {0, 0xFFFFFF, 0, 0, 0};
    for (int k = 1; k <= quelo::kNumeralCount; ++k) {
        input.sprites[static_cast<std::size_t>(k)] =
            quelo::NumeralBallPicture(input.settings, k, QApplication::font());
    }
    for (int kind = quelo::kHourBall; kind <= quelo::kSecondBall; ++kind) {
        input.sprites[static_cast<std::size_t>(quelo::HandBallNumber(kind))] =
            quelo::HandBallPicture(input.settings, kind, QStringLiteral("3"), QApplication::font());
    }
    return input;
}

TEST(StageWindow, CoversTheScreenPlaysTheShowUntilAClickAndLeavesTheClipboardAlone) {
    Desktop desktop;
    const quelo::StageInput input = ClockOnThisScreen(desktop.screen);
    QApplication::clipboard()->setText(QStringLiteral("my copied text"));
    quelo::StageWindow stage(desktop.services());
    int closed = 0;
    QObject::connect(&stage, &quelo::StageWindow::closed, [&] { ++closed; });

    // The clock's own timer goes on ticking while the show runs.
    int ticks = 0;
    QTimer clockTimer;
    QObject::connect(&clockTimer, &QTimer::timeout, [&] { ++ticks; });
    clockTimer.start(100);

    // Between frames the screen must show exactly what a full repaint of the stage would.
    int compared = 0;
    int differing = 0;
    QElapsedTimer sinceOpen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!stage.isOpen() || sinceOpen.elapsed() < 500) {
            return;
        }
        const QImage shown =
            QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
                QImage::Format_RGB32);
        ++compared;
        differing += shown == stage.currentPicture() ? 0 : 1;
    });
    look.start(45);

    // A window the user works in keeps the focus.
    QWidget work;
    work.setGeometry(200, 200, 200, 100);
    work.show();
    work.activateWindow();
    ASSERT_TRUE(tests::waitUntil([&] { return work.isActiveWindow(); }));

    // The show runs inside the event loop from here on: what happens during it is timed.
    bool workKeptFocus = false;
    QTimer::singleShot(1500, [&] { workKeptFocus = stage.isOpen() && work.isActiveWindow(); });
    bool clickedOk = false;
    QTimer::singleShot(3000, [&] { clickedOk = e2e::click({5, 5}); });

    sinceOpen.start();
    stage.open(input);
    ASSERT_TRUE(stage.isOpen());
    EXPECT_TRUE(stage.isVisible());
    EXPECT_EQ(stage.geometry(), QRect(QPoint(0, 0), input.screenPx));
    EXPECT_TRUE(stage.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(stage.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // A second request while the stage is open only brings it to the front.
    stage.open(input);

    // Fifty cycles would take far longer than this; the click ends the show within a cycle.
    ASSERT_TRUE(tests::waitUntil([&] { return closed > 0; }));
    EXPECT_LT(sinceOpen.elapsed(), 15000);
    EXPECT_FALSE(stage.isOpen());
    EXPECT_FALSE(stage.isVisible());
    EXPECT_TRUE(clickedOk);
    EXPECT_TRUE(workKeptFocus);
    EXPECT_GT(ticks, 20);
    EXPECT_GT(compared, 20);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("my copied text"));

    // No second show follows from the second request: the span is part of the test.
    EXPECT_FALSE(tests::waitUntil([&] { return stage.isOpen() || closed > 1; }, 500ms));
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

QImage Screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

TEST(StageWindow, ShowFramesReachTheScreenWithoutRepaintsAndAnExposureRepaintsTheStageWhole) {
    Desktop desktop;
    const quelo::StageInput input = ClockOnThisScreen(desktop.screen);
    quelo::StageWindow stage(desktop.services());
    int closed = 0;
    QObject::connect(&stage, &quelo::StageWindow::closed, [&] { ++closed; });
    PaintCounter counter;
    stage.installEventFilter(&counter);

    // The iris is over well before two seconds; from then on the screen holds only the back
    // buffer, and frames follow every 17 ms.
    struct Look {
        int paints = -1;
        QImage shown;
        QImage stage;
    };
    Look showing;
    Look later;
    Look exposed;
    auto look = [&](Look& into) {
        into.paints = counter.paints;
        into.shown = Screen();
        into.stage = stage.currentPicture();
    };
    QTimer::singleShot(2200, [&] { look(showing); });
    QTimer::singleShot(3200, [&] { look(later); });
    // A window over the whole stage, and gone again: the stage is exposed, and what shows must
    // be the stage as it is now, not as it was at the last repaint.
    QWidget cover(nullptr, Qt::ToolTip);
    cover.setGeometry(QRect(QPoint(0, 0), input.screenPx));
    cover.setStyleSheet(QStringLiteral("background: magenta"));
    QTimer::singleShot(3300, [&] { cover.show(); });
    QTimer::singleShot(3600, [&] { cover.hide(); });
    QTimer::singleShot(4000, [&] { look(exposed); });
    bool clickedOk = false;
    QTimer::singleShot(4200, [&] { clickedOk = e2e::click({5, 5}); });

    stage.open(input);
    ASSERT_TRUE(tests::waitUntil([&] { return closed > 0; }));
    EXPECT_TRUE(clickedOk);

    ASSERT_GE(showing.paints, 1) << "the photograph's frames are painted";
    EXPECT_EQ(showing.shown, showing.stage);
    EXPECT_EQ(later.shown, later.stage);
    EXPECT_NE(showing.stage, later.stage) << "the show went on";
    EXPECT_EQ(later.paints, showing.paints) << "a second of frames without a paint event";
    EXPECT_GT(exposed.paints, later.paints);
    EXPECT_EQ(exposed.shown, exposed.stage);
}

// A press before the show has drawn anything (while the stage shows the bare photograph) stops
// the show from its start, and the live trace says so: its replay is the show that played.
TEST(StageWindow, APressBeforeTheShowDrawsIsLoggedAsAStopBeforeTheFirstFrame) {
    Desktop desktop;
    const quelo::StageInput input = ClockOnThisScreen(desktop.screen);
    const QString traceFile = desktop.config.filePath(QStringLiteral("shows.trace"));
    quelo::StageWindow stage(desktop.services());
    stage.setTraceFile(traceFile);
    int closed = 0;
    QObject::connect(&stage, &quelo::StageWindow::closed, [&] { ++closed; });

    stage.open(input);
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, stage.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&stage, &press);
    ASSERT_TRUE(tests::waitUntil([&] { return closed > 0; }));

    QFile file(traceFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QStringList options = lines.front().split(u' ');
    ASSERT_EQ(options.value(0), QStringLiteral("#"));
    const auto stopAt = options.indexOf(QStringLiteral("--stop-at"));
    ASSERT_GE(stopAt, 0) << lines.front().toStdString();
    EXPECT_EQ(options.value(stopAt + 1), QStringLiteral("0"));
    // Stopped from its start, the show plays only its stop path: far fewer frames than fifty
    // cycles.
    EXPECT_LT(lines.size(), 200);
}

// Paints a stage back buffer, as the stage window does.
class BufferView final : public QWidget {
  public:
    BufferView() {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    const quelo::StageBackBuffer* buffer = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override {
        if (buffer) {
            QPainter painter(this);
            buffer->paint(painter, event->region());
        }
    }
};

// Whether every device pixel of the screen inside the area (in pixels) has the colour; the screen
// may hold more device pixels than pixels.
testing::AssertionResult ScreenShowsOnly(const QRect& area, QRgb colour) {
    const QImage screen = Screen();
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QRect device =
        QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
    int others = 0;
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            others += (screen.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 0 : 1;
        }
    }
    if (others == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << others << " of the " << device.width() * device.height() << " device pixels at "
           << device.x() << "," << device.y() << " are not that colour (at " << ratio
           << " device pixels to the pixel)";
}

// The end of the iris as the stage plays it: frames with the photograph in a shrinking disc at
// the clock, then the photograph hidden and the clock redrawn. That first frame after the iris
// reaches the screen without the last disc of the photograph. It also runs on screens of two and
// of one and a half device pixels to the pixel, where frames cannot go to the window pixel for
// pixel.
TEST(StageWindow, TheFirstFrameAfterTheIrisShowsNoPhotograph) {
    const QSize size = QGuiApplication::primaryScreen()->size();
    BufferView view;
    view.setGeometry(QRect(QPoint(0, 0), size));
    view.show();
    ASSERT_TRUE(
        tests::waitUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }));
    quelo::StagePresenter presenter(view, size);
    const quelo::StageBackBuffer* shown = nullptr;
    // Colours are blue, green, red: the sprites are red, the photograph green.
    std::array<platform::Raster, quelo::kBallCount + 1> sprites;
    for (auto& sprite : sprites) {
        sprite = platform::Raster(QSize(25, 25), 0x0000FF);
    }
    constexpr platform::BgrColour kPhotographColour = 0x00FF00;
    quelo::StageBackBuffer buffer(
        size, 0x000000, 25, sprites, platform::Raster(size, kPhotographColour),
        quelo::StageBackBuffer::Updates::ChangedAreas,
        [&](const QRegion& changed) { presenter.present(*shown, changed); },
        presenter.backBufferMemory());
    shown = &buffer;
    view.buffer = &buffer;

    const QPoint centre(size.width() / 2, size.height() / 2);
    QRect disc;
    for (int width = 60; width >= 24; width -= 4) {
        presenter.beforeDrawing();
        disc = QRect(centre - QPoint(width / 2, width / 2), QSize(width, width));
        buffer.showPhotographIn(disc);
        buffer.clear();
        buffer.drawSprite(1, centre + QPoint(60, 0));
        buffer.present();
        QApplication::processEvents();
    }
    ASSERT_FALSE(ScreenShowsOnly(disc, qRgb(0, 0, 0))) << "the last disc never reached the screen";
    presenter.beforeDrawing();
    buffer.hidePhotograph();
    buffer.clear();
    buffer.drawSprite(1, centre + QPoint(60, 0));
    buffer.present();

    EXPECT_TRUE(ScreenShowsOnly(disc, qRgb(0, 0, 0)))
        << "the last disc of the photograph is still on the screen";
    // And it stays so once the toolkit has had its turn.
    QApplication::processEvents();
    EXPECT_TRUE(ScreenShowsOnly(disc, qRgb(0, 0, 0)));
    // The frames after it land where they were drawn: a sprite at a new place shows there.
    const QRect moved(centre + QPoint(0, 60), QSize(25, 25));
    presenter.beforeDrawing();
    buffer.clear();
    buffer.drawSprite(1, moved.topLeft());
    buffer.present();
    // Inside its edges, which may share device pixels with the background.
    EXPECT_TRUE(ScreenShowsOnly(moved.adjusted(1, 1, -1, -1), qRgb(255, 0, 0)));
}

} // namespace

// SPDX-License-Identifier: MIT
#include "common/zoom_open_effect.h"
#include "lomarclock/settings_dialog.h"
#include "platform/window_helpers.h"
#include "tests/e2e/xdotool.h"
#include "tests/lomarclock/app_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using lomartest::AppFixture;

// How many top-level windows besides the one given are shown: the opening animation's overlays.
int VisibleWindowsBesides(const QWidget& window) {
    int shown = 0;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        shown += top != &window && top->isVisible() ? 1 : 0;
    }
    return shown;
}

// Drives a live clock on an X display with synthetic clicks, drags and keys, then samples the
// opening animation on the screen and checks its rectangle arithmetic. A clock test builds an
// AppFixture, stores its settings as text, and only then calls start(), which yields the app whose
// window, menu, dialog and ticker are inspected. Input takes effect through the event loop, so
// tests poll with waitUntil before they read the result. Pointer positions are screen coordinates,
// worked out from the window's current frame because drags and stored places move it.
QPoint DialMiddle(const lomar::ClockWindow& clock) {
    return clock.frameGeometry().topLeft() + lomar::ClockWindow::kDialRect.center();
}

// Started by the user, the clock is the active window, in the topmost band or not; so it is
// again when the settings dialog's OK has reloaded it.
TEST(ClockWindowOnX, StandsAtTheStoredPlaceAndTakesTheFocusAtStartAndAfterOk) {
    for (const char* topMost : {" 0", "-1"}) {
        AppFixture f;
        f.storeText("FormX", " 1500");
        f.storeText("FormY", " 3000");
        f.storeText("TopMost", topMost);
        lomar::LomarApp& app = f.start();
        ASSERT_TRUE(tests::waitUntil([&] { return app.clockWindow()->isVisible(); }));
        EXPECT_TRUE(tests::waitUntil([&] { return app.clockWindow()->isActiveWindow(); }))
            << "topmost " << topMost;
        EXPECT_EQ(app.clockWindow()->frameGeometry(), QRect(100, 200, 98, 157));
        EXPECT_EQ(app.clockWindow()->placeTwips(), QPoint(1500, 3000));

        app.openSettingsDialog();
        ASSERT_NE(app.settingsDialog(), nullptr);
        app.settingsDialog()->okButton().click();
        ASSERT_TRUE(tests::waitUntil([&] { return app.clockWindow()->isVisible(); }));
        EXPECT_TRUE(tests::waitUntil([&] { return app.clockWindow()->isActiveWindow(); }))
            << "topmost " << topMost << ", after OK";
    }
}

// Window 0 is the root window, so this reads what the screen really shows at the place, not what
// the clock believes it has painted. Images of different formats never compare equal, hence the
// fixed RGB32, which callers must also give the image they compare with.
QImage ScreenAt(const QRect& rect) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Where no window manager resizes windows, the clock's own frame does: the edge grabbed follows
// the pointer, and the window's grey shows beyond its pictures, which stay where they were in it.
TEST(ClockWindowOnX, DraggingTheFrameResizesTheWindowAndNothingInsideMoves) {
    struct Case {
        const char* name;
        QPoint grab; // in the window
        QPoint by;
        QMargins grown;
    };
    const Case cases[] = {
        {"bottom-right corner", {97, 156}, {40, 30}, {0, 0, 40, 30}},
        {"left edge", {1, 80}, {-20, 0}, {20, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        AppFixture f;
        f.storeText("FormX", " 3000");
        f.storeText("FormY", " 3000");
        lomar::LomarApp& app = f.start();
        lomar::ClockWindow& clock = *app.clockWindow();
        ASSERT_TRUE(tests::waitUntil([&] { return clock.isVisible(); }));
        const QRect start = clock.frameGeometry();
        ASSERT_TRUE(e2e::dragBy(start.topLeft() + c.grab, c.by)) << c.name;
        const QRect expected = start.marginsAdded(c.grown);
        EXPECT_TRUE(tests::waitUntil([&] { return clock.frameGeometry() == expected; })) << c.name;

        const QPoint origin = clock.frameGeometry().topLeft();
        EXPECT_TRUE(tests::waitUntil([&] {
            return ScreenAt(lomar::ClockWindow::kDialRect.translated(origin)) ==
                   clock.dialPicture().image().convertToFormat(QImage::Format_RGB32);
        })) << c.name
            << ": the dial stays in its place in the window";
        const QImage window = ScreenAt(clock.frameGeometry());
        EXPECT_EQ(window.pixel(lomar::ClockWindow::kWindowSize.width() + 8, 80),
                  qRgb(0xC0, 0xC0, 0xC0))
            << c.name << ": beyond the pictures";
    }
}

TEST(ClockWindowOnX, MenuShowsAndSwitchesAlwaysOnTop) {
    AppFixture f;
    lomar::LomarApp& app = f.start();
    ASSERT_TRUE(tests::waitUntil([&] { return app.clockWindow()->isVisible(); }));
    EXPECT_EQ(app.menu(), nullptr) << "the menu is made on first use";

    for (const bool expected : {true, false}) {
        ASSERT_TRUE(e2e::click(DialMiddle(*app.clockWindow()), 3));
        ASSERT_TRUE(tests::waitUntil([&] { return app.menu() && app.menu()->menu().isVisible(); }));
        QMenu& menu = app.menu()->menu();
        ASSERT_EQ(menu.actions().size(), 5);
        EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("設定変更(&M)..."));
        EXPECT_TRUE(menu.actions()[1]->isSeparator());
        EXPECT_EQ(menu.actions()[2]->text(), QStringLiteral("常に手前に表示(&N)"));
        EXPECT_EQ(menu.actions()[4]->text(), QStringLiteral("終了(&E)"));
        EXPECT_EQ(app.menu()->topMostAction().isChecked(), !expected);

        ASSERT_TRUE(e2e::key(QStringLiteral("n")));
        ASSERT_TRUE(tests::waitUntil([&] { return !menu.isVisible(); }));
        EXPECT_EQ(app.settings().TopMost, expected);
        EXPECT_EQ(platform::isInTopMostBand(*app.clockWindow()), expected);
    }
}

TEST(ClockWindowOnX, RightClickOutsideThePicturesOpensNoMenu) {
    AppFixture f;
    lomar::LomarApp& app = f.start();
    ASSERT_TRUE(tests::waitUntil([&] { return app.clockWindow()->isVisible(); }));
    // The panel's margin below the pendulum.
    ASSERT_TRUE(e2e::click(app.clockWindow()->frameGeometry().topLeft() + QPoint(48, 150), 3));
    // No menu may open for a while after the press.
    tests::runEventsFor(300ms);
    EXPECT_EQ(app.menu(), nullptr);
}

TEST(ClockWindowOnX, EscapeAfterAClickSilencesTheAlarm) {
    // The shipped sound, and a file of that name that is no WAV: the states are the same.
    for (const bool realSound : {true, false}) {
        AppFixture f({1, 2, 3}, QTime(7, 0, 10));
        if (!realSound) {
            QFile garbage(f.program.filePath(QStringLiteral("Sound1.wav")));
            ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
            garbage.write("this is no sound");
        }
        f.storeText("Sound_c1", " 1");
        f.storeText("Sound_h1", " 7");
        lomar::LomarApp& app = f.start();
        ASSERT_TRUE(tests::waitUntil([&] { return app.clockWindow()->ticker().ringing(); }))
            << "real sound " << realSound;
        EXPECT_FALSE(app.clockWindow()->ticker().silenced());
        ASSERT_TRUE(e2e::click(DialMiddle(*app.clockWindow()), 1));
        ASSERT_TRUE(e2e::key(QStringLiteral("space")));
        EXPECT_TRUE(tests::waitUntil([&] { return app.clockWindow()->ticker().silenced(); }))
            << "real sound " << realSound;
        f.time.set(QTime(7, 1, 0));
        EXPECT_TRUE(tests::waitUntil([&] { return !app.clockWindow()->ticker().ringing(); }))
            << "real sound " << realSound;
    }
}

// Escape works as it does in any dialog: it cancels. And the dialog standing open takes nothing
// from the clock: Escape there still silences a ringing alarm.
TEST(ClockWindowOnX, EscapeCancelsTheSettingsDialogAndStillSilencesTheClock) {
    AppFixture f({1, 2, 3}, QTime(7, 0, 10));
    f.storeText("Sound_c1", " 1");
    f.storeText("Sound_h1", " 7");
    // In a corner, clear of the dialog in the middle of the screen.
    f.storeText("FormX", " 150");
    f.storeText("FormY", " 150");
    lomar::LomarApp& app = f.start();
    ASSERT_TRUE(tests::waitUntil([&] { return app.clockWindow()->ticker().ringing(); }));

    app.openSettingsDialog();
    lomar::SettingsDialog* dialog = app.settingsDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(tests::waitUntil([&] { return dialog->isActiveWindow(); }));
    dialog->shapeOption(3).click();
    ASSERT_TRUE(e2e::click(DialMiddle(*app.clockWindow()), 1));
    ASSERT_TRUE(tests::waitUntil([&] { return app.clockWindow()->isActiveWindow(); }));
    ASSERT_TRUE(e2e::key(QStringLiteral("Escape")));
    EXPECT_TRUE(tests::waitUntil([&] { return app.clockWindow()->ticker().silenced(); }))
        << "Escape on the clock did not silence the alarm while the dialog stood open";
    ASSERT_NE(app.settingsDialog(), nullptr) << "Escape on the clock closed the dialog";

    app.settingsDialog()->activateWindow();
    ASSERT_TRUE(tests::waitUntil([&] { return app.settingsDialog()->isActiveWindow(); }));
    ASSERT_TRUE(e2e::key(QStringLiteral("Escape")));
    EXPECT_TRUE(tests::waitUntil([&] { return app.settingsDialog() == nullptr; }))
        << "Escape did not close the dialog";
    EXPECT_TRUE(f.store.writes.empty()) << "Escape keeps nothing, as Cancel";
}

// Where the growing rectangles of the opening animation are seen on the screen: the bounds of
// the pixels in the fill colour, sampled while it plays.
TEST(ZoomOpenEffectOnX, RectanglesGrowFromTheMiddleOfTheWindowsPlaceOnTheScreen) {
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    window.setPalette(palette);
    const QRect place(300, 200, 240, 160);
    window.setGeometry(place);

    std::vector<QRect> seen;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QRect filled;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                if (shot.pixel(x, y) == qRgb(0, 200, 0)) {
                    filled |= QRect(x, y, 1, 1);
                }
            }
        }
        if (!filled.isEmpty()) {
            seen.push_back(filled);
        }
    });
    sampler.start(15);
    bool played = false;
    common::ZoomOpenEffect(window, [&] { played = true; });
    EXPECT_FALSE(played) << "the animation plays from the event loop";
    ASSERT_TRUE(tests::waitUntil([&] { return played; }));
    sampler.stop();

    ASSERT_GE(seen.size(), 3u) << "the animation is seen while it plays";
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_LE(std::abs(seen[i].center().x() - place.center().x()), 1) << "sample " << i;
        EXPECT_LE(std::abs(seen[i].center().y() - place.center().y()), 1) << "sample " << i;
        if (i > 0) {
            EXPECT_GE(seen[i].width(), seen[i - 1].width()) << "sample " << i;
        }
    }
    EXPECT_LT(seen.front().width(), place.width() - 2);

    // The last rectangle stands until the window is shown, then goes.
    EXPECT_FALSE(window.isVisible());
    window.show();
    const auto overlaysLeft = [&] { return VisibleWindowsBesides(window); };
    EXPECT_TRUE(tests::waitUntil([&] { return overlaysLeft() == 0; }))
        << overlaysLeft() << " overlays left after the window showed";
}

TEST(ZoomOpenEffect, RectanglesShareTheWindowsMiddleRoundedHalfToEven) {
    const QRect window(100, 50, 441, 285);
    // The second argument counts in two-hundredths of the full size, so 200 gives back the window
    // unchanged.
    EXPECT_EQ(common::ZoomRectangle(window, 200), window);
    // 441 * 0.005 = 2.205 -> 2; 100 + 439 / 2 = 319.5 -> 320 (even).
    EXPECT_EQ(common::ZoomRectangle(window, 1), QRect(320, 192, 2, 1));
    // 285 * 0.5 = 142.5 -> 142; 50 + 143 / 2 = 121.5 -> 122.
    EXPECT_EQ(common::ZoomRectangle(window, 100), QRect(210, 122, 220, 142));
}

// A window that fails to show itself at the end of its animation: the failure is said once and
// the animation's overlay goes all the same, leaving nothing over the screen.
TEST(ZoomOpenEffectOnX, AFailureAtTheEndIsLoggedOnceAndTheOverlayGoes) {
    QWidget window;
    window.setGeometry(QRect(300, 200, 240, 160));
    tests::LogCapture log("clocks.dialogs");
    common::ZoomOpenEffect(window, [] { throw std::runtime_error("no dialog"); });
    ASSERT_TRUE(tests::waitUntil([&] { return !log.lines().isEmpty(); }))
        << "the failure was not logged";
    const auto overlaysLeft = [&] { return VisibleWindowsBesides(window); };
    EXPECT_TRUE(tests::waitUntil([&] { return overlaysLeft() == 0; }))
        << overlaysLeft() << " overlays left after the failure";
    EXPECT_EQ(log.lines().join('\n').toStdString(), "zoom-open effect failed: no dialog");
}

} // namespace

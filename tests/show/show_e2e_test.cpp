#include "platform/services.h"
#include "queloclock/face/ball_window.h"
#include "queloclock/quelo_app.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QWidget* Stage() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("Quelo_Ac") && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

// The real clock: a right press on numeral 1 opens the stage over the whole screen; a click
// during the show ends it; the clipboard then holds the photograph of the screen.
TEST(HourlyShow, ARightPressOnANumeralOpensTheStageAndAClickEndsTheShow) {
    // A long show, so that only the click can end it within the test's time.
    const QString folder = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("Quelo_Clock");
    QDir().mkpath(folder);
    QFile ini(folder + QStringLiteral("/Quelo_Clock.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The second ball runs over the numerals; kept out of the way so that the press finds
    // numeral 1.
    ini.write("[Setting]\nM_Loop=50\nCut4=-1\n");
    ini.close();

    platform::DesktopServices desktop;
    quelo::QueloApp clock(desktop.services());
    clock.start();
    quelo::BallWindow& numeral1 = clock.face().ball(1);
    ASSERT_TRUE(tests::waitUntil(
        [&] { return numeral1.isVisible() && numeral1.isExposed() && numeral1.painted(); }, 5000ms))
        << "numeral 1 was not painted on the screen";
    QApplication::clipboard()->clear();

    // Everything from the press on happens inside the show's own event processing, so a timer
    // watches for the stage and clicks it once it has played a while.
    bool stageSeen = false;
    bool clicked = false;
    bool clickedOk = false;
    QRect stageGeometry;
    QElapsedTimer shownFor;
    QTimer watcher;
    watcher.setInterval(100);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!stageSeen) {
            if (QWidget* stage = Stage()) {
                stageSeen = true;
                stageGeometry = stage->geometry();
                shownFor.start();
            }
        } else if (!clicked && shownFor.elapsed() > 2000) {
            clicked = true;
            clickedOk = e2e::click({5, 5});
        }
    });
    watcher.start();
    QElapsedTimer sincePress;
    sincePress.start();
    ASSERT_TRUE(e2e::click(numeral1.geometry().center(), 3));

    ASSERT_TRUE(tests::waitUntil([&] { return stageSeen && !Stage(); }, 30000ms))
        << (stageSeen ? "the stage did not close after the click" : "no stage opened");
    EXPECT_TRUE(clickedOk);
    EXPECT_EQ(stageGeometry, QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()));
    EXPECT_LT(sincePress.elapsed(), 25000); // fifty cycles take far longer
    EXPECT_EQ(QApplication::clipboard()->image().size(), QGuiApplication::primaryScreen()->size());
    EXPECT_TRUE(numeral1.isVisible());
}

} // namespace

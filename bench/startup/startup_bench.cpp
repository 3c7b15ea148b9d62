// SPDX-License-Identifier: MIT
// Time from main() to all fifteen balls painted, for the real program object on the real display.
#include "platform/services.h"
#include "queloclock/desktop_setup.h"
#include "queloclock/face/ball_window.h"
#include "queloclock/quelo_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A ball counts once it is drawn on a screen at the place the face gives it: not while it waits
// out of sight. The second ball is left out where its setting cuts it, as it is never seen.
int paintedBalls(quelo::QueloApp& clock, int count) {
    int painted = 0;
    for (int number = 1; number <= count; ++number) {
        const quelo::BallWindow& ball = clock.face().ball(number);
        const bool onScreen = QGuiApplication::screenAt(ball.geometry().center()) != nullptr;
        painted += ball.painted() && ball.isVisible() && onScreen ? 1 : 0;
    }
    return painted;
}

// Nanoseconds divided by 1e6 keep the fraction that elapsed() would drop: 1,500,000 ns gives 1.5.
double millisecondsOf(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    quelo::SubstituteFonts();
    const double appMs = millisecondsOf(sinceMain);

    platform::DesktopServices desktop;
    quelo::QueloApp clock(desktop.services());
    clock.start();
    const double builtMs = millisecondsOf(sinceMain);
    const int balls = clock.settings().Cut[4] ? 14 : 15;
    while (paintedBalls(clock, balls) < balls && sinceMain.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::printf("main() to %d balls painted at their places: %.1f ms (application %.1f ms, face "
                "built %.1f ms)\n",
                paintedBalls(clock, balls), millisecondsOf(sinceMain), appMs, builtMs);
    return paintedBalls(clock, balls) == balls ? 0 : 1;
}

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

int paintedBalls(quelo::QueloApp& clock) {
    int painted = 0;
    for (int number = 1; number <= 15; ++number) {
        painted += clock.face().ball(number).painted() ? 1 : 0;
    }
    return painted;
}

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
    while (paintedBalls(clock) < 15 && sinceMain.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::printf("main() to %d balls painted: %.1f ms (application %.1f ms, face built %.1f ms)\n",
                paintedBalls(clock), millisecondsOf(sinceMain), appMs, builtMs);
    return paintedBalls(clock) == 15 ? 0 : 1;
}

// SPDX-License-Identifier: MIT
#include "common/screen_change_watch.h"

#include <QGuiApplication>
#include <QScreen>

namespace common {

// Funnels the application's screen signals and each watched screen's geometry signal into one
// zero-interval timer, whose timeout is the report. Starting a running timer restarts it, so a
// burst yields one report. The application object must exist first, because the connections use
// qApp.
ScreenChangeWatch::ScreenChangeWatch() {
    settle_.setSingleShot(true);
    settle_.setInterval(0);
    connect(&settle_, &QTimer::timeout, this, &ScreenChangeWatch::screensChanged);
    const auto changed = [this] { settle_.start(); };
    connect(qApp, &QGuiApplication::screenAdded, this, [this, changed](QScreen* screen) {
        watch(screen);
        changed();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, changed);
    // Screens already present send no screenAdded, so they are watched from here.
    for (QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
}

void ScreenChangeWatch::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, &settle_, [this] { settle_.start(); });
}

} // namespace common

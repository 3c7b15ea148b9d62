// Time from main() to all fifteen balls painted, for the real program object on the real display.
#include "platform/services.h"
#include "queloclock/desktop_setup.h"
#include "queloclock/face/ball_window.h"
#include "queloclock/quelo_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <set>

namespace {

// Notes the first paint of every ball window.
class PaintWatcher final : public QObject {
  public:
    std::set<const QObject*> painted;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<quelo::BallWindow*>(watched)) {
            painted.insert(watched);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    quelo::PrepareEnvironment();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    quelo::SubstituteFonts();
    const double appMs = static_cast<double>(sinceMain.nsecsElapsed()) / 1e6;
    PaintWatcher watcher;
    application.installEventFilter(&watcher);

    platform::DesktopServices desktop;
    quelo::QueloApp clock(desktop.services());
    clock.start();
    const double builtMs = static_cast<double>(sinceMain.nsecsElapsed()) / 1e6;
    while (watcher.painted.size() < 15 && sinceMain.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::printf("main() to %zu balls painted: %.1f ms (application %.1f ms, face built %.1f ms)\n",
                watcher.painted.size(), static_cast<double>(sinceMain.nsecsElapsed()) / 1e6, appMs,
                builtMs);
    return watcher.painted.size() == 15 ? 0 : 1;
}

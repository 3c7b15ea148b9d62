#include "platform/services.h"
#include "queloclock/desktop_setup.h"
#include "queloclock/quelo_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    quelo::PrepareEnvironment();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("queloclock"));
    // The clock has no main window: it lives until its menu's quit command.
    QApplication::setQuitOnLastWindowClosed(false);
    quelo::SubstituteFonts();

    platform::DesktopServices desktop;
    quelo::QueloApp clock(desktop.services());
    // For developers: QUELOCLOCK_SHOW_TRACE=FILE logs every show so that showtrace replays it.
    clock.setShowTraceFile(qEnvironmentVariable("QUELOCLOCK_SHOW_TRACE"));
    clock.start();
    return QApplication::exec();
}

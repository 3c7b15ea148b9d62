#include "platform/services.h"
#include "queloclock/desktop_setup.h"
#include "queloclock/quelo_app.h"
#include "queloclock/quelo_log.h"

#include <QApplication>

int main(int argc, char** argv) {
    quelo::PrepareEnvironment();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("queloclock"));
    // The clock has no main window: it lives until its menu's quit command.
    QApplication::setQuitOnLastWindowClosed(false);
    quelo::SubstituteFonts();

    platform::DesktopServices desktop;
    if (!desktop.configHome()) {
        qCWarning(lcQuelo) << "no settings folder (no home folder found): running on the "
                              "defaults, nothing is saved";
    }
    quelo::QueloApp clock(desktop.services(), desktop.configHome());
    clock.start();
    return QApplication::exec();
}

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

    platform::DesktopServices desktop([](const QString& path, const QString& reason) {
        quelo::ReportFailure("sound not played", path, reason);
    });
    quelo::QueloApp clock(desktop.services());
    clock.start();
    return QApplication::exec();
}

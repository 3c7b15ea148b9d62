#include "platform/services.h"
#include "queloclock/quelo_app.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
    // The balls are tiny: shared-memory images save nothing for them, and each of their flushes
    // would wake the program again for its completion event.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("queloclock"));
    // The clock has no main window: it lives until its menu's quit command.
    QApplication::setQuitOnLastWindowClosed(false);
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));

    platform::DesktopServices desktop;
    quelo::QueloApp clock(desktop.services());
    clock.start();
    return QApplication::exec();
}

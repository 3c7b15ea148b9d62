#include "platform/services.h"
#include "queloclock/quelo_app.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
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

#include "lomarclock/lomar_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lomarclock"));
    // The clock window is reloaded by the settings dialog and the program ends only through its
    // quit command.
    QApplication::setQuitOnLastWindowClosed(false);
    lomar::LomarApp clock;
    clock.start();
    return QApplication::exec();
}

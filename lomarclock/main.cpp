// SPDX-License-Identifier: MIT
#include "common/interface_language.h"
#include "common/program_start.h"
#include "common/session_end.h"
#include "lomarclock/lomar_app.h"
#include "platform/freed_memory.h"

#include <QApplication>
#include <QSessionManager>
#include <variant>

int main(int argc, char** argv) {
    platform::GiveLargeBlocksBackWhenFreed();
    const common::ProgramIdentity identity{
        QStringLiteral("lomarclock"), QStringLiteral("Lomar Clock"),
        QStringLiteral("a small pendulum clock with three daily alarms")};
    common::StartResult start = common::PrepareStart(argc, argv, identity);
    if (const int* exitStatus = std::get_if<int>(&start)) {
        return *exitStatus;
    }

    QApplication application(argc, argv);
    std::get<common::StartGranted>(start).displayProbe.reset();
    QApplication::setApplicationName(identity.name);
    QApplication::setWindowIcon(common::ProgramIcon(identity.name));
    // The clock window is reloaded by the settings dialog and the program ends only through its
    // quit command.
    QApplication::setQuitOnLastWindowClosed(false);
    common::LoadSessionTranslations(identity.name, QStringLiteral(LOMAR_INSTALLED_TRANSLATIONS));
    lomar::LomarApp clock;
    // The end of the session keeps what the menu's quit keeps.
    common::SessionEndWatch sessionEnd;
    QObject::connect(&sessionEnd, &common::SessionEndWatch::endRequested,
                     [&clock] { clock.saveAndQuit(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest,
                     [&clock](QSessionManager&) { clock.keepPlace(); });
    clock.start();
    return QApplication::exec();
}

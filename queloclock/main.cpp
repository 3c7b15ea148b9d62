// SPDX-License-Identifier: MIT
#include "common/program_start.h"
#include "common/session_end.h"
#include "platform/services.h"
#include "queloclock/desktop_setup.h"
#include "queloclock/quelo_app.h"
#include "queloclock/quelo_log.h"

#include <QApplication>
#include <QSessionManager>
#include <variant>

int main(int argc, char** argv) {
    const common::ProgramIdentity identity{
        QStringLiteral("queloclock"), QStringLiteral("Quelo Clock"),
        QStringLiteral("an analogue clock of fifteen balls with an hourly chime and show")};
    common::StartResult start = common::PrepareStart(argc, argv, identity);
    if (const int* exitStatus = std::get_if<int>(&start)) {
        return *exitStatus;
    }

    quelo::PrepareEnvironment();
    QApplication application(argc, argv);
    std::get<common::StartGranted>(start).displayProbe.reset();
    QApplication::setApplicationName(identity.name);
    QApplication::setWindowIcon(common::ProgramIcon(identity.name));
    // The clock has no main window: it lives until its menu's quit command.
    QApplication::setQuitOnLastWindowClosed(false);
    quelo::SubstituteFonts();

    platform::DesktopServices desktop([](const QString& path, const QString& reason) {
        quelo::ReportFailure("sound not played", path, reason);
    });
    if (!desktop.configHome()) {
        qCWarning(lcQuelo) << "no settings folder (no home folder found): running on the "
                              "defaults, nothing is saved";
    }
    quelo::QueloApp clock(desktop.services(), desktop.configHome());
    // For developers: QUELOCLOCK_SHOW_TRACE=FILE logs every show so that showtrace replays it.
    clock.setShowTraceFile(qEnvironmentVariable("QUELOCLOCK_SHOW_TRACE"));
    // The end of the session keeps what the menu's quit keeps.
    common::SessionEndWatch sessionEnd;
    QObject::connect(&sessionEnd, &common::SessionEndWatch::endRequested,
                     [&clock] { clock.quit(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest,
                     [&clock](QSessionManager&) { clock.keepPlace(); });
    clock.start();
    // The user has just started the clock: a desktop that asks for leave to photograph the
    // screen asks now, never at a full hour.
    desktop.preparePhotographs();
    return QApplication::exec();
}

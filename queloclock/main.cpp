// SPDX-License-Identifier: MIT
#include "common/interface_language.h"
#include "common/monitors.h"
#include "common/program_start.h"
#include "common/session_end.h"
#include "platform/freed_memory.h"
#include "platform/log_quote.h"
#include "platform/services.h"
#include "queloclock/desktop_setup.h"
#include "queloclock/quelo_app.h"
#include "queloclock/quelo_log.h"
#include "queloclock/show_request.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSessionManager>
#include <QTimer>
#include <variant>

namespace {

// A clock started for --show plays it once its whole face stands on the screen, so that the
// stage's photograph holds the clock: every ball it shows painted, and the hands moved in from
// where they wait for the first tick, out of sight. A face slow to show itself does not hold the
// show back for long.
void PlayWhenTheFaceShows(quelo::QueloApp& clock, const platform::ScreenInfo& screen, int hour) {
    constexpr int kPollMs = 20;
    constexpr int kLongestWaitMs = 3000;
    auto* poll = new QTimer(QCoreApplication::instance());
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, &clock, &screen, hour] {
        const QRect monitors = common::MonitorsBounds(screen.monitorsTwips());
        bool shown = true;
        for (int number = 1; number <= quelo::kBallCount; ++number) {
            const quelo::BallWindow& ball = clock.face().ball(number);
            const bool placed = number <= quelo::kNumeralCount ||
                                monitors.intersects(QRect(ball.topLeftTwips(), ball.sizeTwips()));
            shown = shown && (!ball.isVisible() || (ball.painted() && placed));
        }
        if (!shown && waited.elapsed() < kLongestWaitMs) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        clock.playHourNow(hour);
    });
    poll->start(kPollMs);
}

} // namespace

int main(int argc, char** argv) {
    platform::GiveLargeBlocksBackWhenFreed();
    const common::ProgramIdentity identity{
        QStringLiteral("queloclock"), QStringLiteral("Quelo Clock"),
        QStringLiteral("an analogue clock of fifteen balls with an hourly chime and show")};
    const common::StartRequest showNow = quelo::ShowRequest();
    common::StartResult start = common::PrepareStart(argc, argv, identity, &showNow);
    if (const int* exitStatus = std::get_if<int>(&start)) {
        return *exitStatus;
    }

    QApplication application(argc, argv);
    std::get<common::StartGranted>(start).displayProbe.reset();
    QApplication::setApplicationName(identity.name);
    QApplication::setWindowIcon(common::ProgramIcon(identity.name));
    // The clock has no main window: it lives until its menu's quit command.
    QApplication::setQuitOnLastWindowClosed(false);
    quelo::SubstituteFonts();
    common::LoadSessionTranslations(identity.name, QStringLiteral(QUELO_INSTALLED_TRANSLATIONS));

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
    // Later starts hand their --show to this clock.
    quelo::ShowRequestListener showRequests([&clock](int hour) { clock.playHourNow(hour); });
    const QString requestSocket = quelo::ShowRequestSocketPath();
    if (!showRequests.listen(requestSocket)) {
        qCWarning(lcQuelo).noquote() << "--show of later starts not taken: cannot listen at"
                                     << platform::LogQuoted(requestSocket);
    }
    clock.start();
    // The user has just started the clock: a desktop that asks for leave to photograph the
    // screen asks now, never at a full hour.
    desktop.preparePhotographs();
    if (const QString& hour = std::get<common::StartGranted>(start).request; !hour.isEmpty()) {
        PlayWhenTheFaceShows(clock, desktop.services().screen, quelo::ShowHourOf(hour).value_or(0));
    }
    return QApplication::exec();
}

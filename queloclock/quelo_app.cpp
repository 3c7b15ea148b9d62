// SPDX-License-Identifier: MIT
#include "queloclock/quelo_app.h"

#include "common/dial.h"
#include "common/monitors.h"
#include "common/open_dialog.h"
#include "platform/freed_memory.h"
#include "platform/log_quote.h"
#include "queloclock/chime_folder.h"
#include "queloclock/quelo_log.h"
#include "queloclock/settings/quiet_dialog.h"
#include "queloclock/settings/settings_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <utility>

namespace quelo {

namespace {
// How long the balls under a closed menu may take to show themselves again.
constexpr std::chrono::milliseconds kRepaintAfterMenu{500};

// A window's destruction is signalled before its native window and backing store go: the heap
// is given back once the whole of it has gone.
void ReturnFreedMemoryAfterwards() {
    QTimer::singleShot(0, [] { platform::ReturnFreedMemory(); });
}
} // namespace

QueloApp::QueloApp(platform::Services services, const std::optional<QString>& configHome)
    : services_(services),
      chimes_(configHome ? ChimeStore::defaultFilePath(*configHome) : QString()) {
    QObject::connect(&screenChanges_, &common::ScreenChangeWatch::screensChanged,
                     [this] { onScreensChanged(); });
}

QueloApp::~QueloApp() {
    // The dialogs refer to this object.
    delete settingsDialog_.data();
    delete quietDialog_.data();
}

void QueloApp::start() {
    settings_ = ReadClockSettings(services_.settings, services_.screen, services_.time.now());
    quiet_ = ReadQuietSettings(services_.settings);
    chimes_.load();
    // The chooser first opens where the shipped chimes are.
    LastWavFolder = ShippedChimeFolder();
    if (LastWavFolder.isEmpty()) {
        LastWavFolder = QCoreApplication::applicationDirPath();
    }
    face_ = std::make_unique<ClockFace>(settings_, services_, *this);
    face_->build();
}

void QueloApp::rebuildFace() {
    // A wait for the old face's balls ends with them.
    versionWindowOpening_.reset();
    std::unique_ptr<ClockFace> old =
        std::exchange(face_, std::make_unique<ClockFace>(settings_, services_, *this));
    // Its balls go before the new ones show.
    old.reset();
    face_->build();
}

void QueloApp::onScreensChanged() {
    // The stage covers a monitor as it was: the show ends and the stage closes.
    if (stage_ && stage_->isOpen()) {
        stage_->stopShow();
    }
    if (face_ && BringOntoMonitors(settings_, services_.screen, services_.time.now())) {
        rebuildFace();
    }
}

void QueloApp::playChime(int showHour) {
    if (showHour < 1 || showHour > ChimeRecord::kEntries) {
        return;
    }
    const auto at = static_cast<std::size_t>(showHour);
    const ChimeTable& table = chimes_.table();
    if (table.ChimeOn[at] == 0) {
        qCInfo(lcQuelo).nospace() << "no chime at the full hour: " << showHour;
        return;
    }
    // A file that is missing or does not play stays silent; the player says so once.
    const QString path = ChimeFileName(table.ChimePath[at]);
    qCInfo(lcQuelo).noquote().nospace() << "chime started: " << platform::LogQuoted(path);
    services_.sound.playOnce(path);
}

QuietSigns QueloApp::quietSignsNow() const {
    QuietSigns signs;
    signs.locked = quietSigns_.locked();
    signs.doNotDisturb = quiet_.DoNotDisturb && quietSigns_.doNotDisturb();
    signs.fullScreenOnClockMonitor = quiet_.FullScreen && quietSigns_.fullScreenOn(clockMonitor());
    return signs;
}

HourPlan QueloApp::planFullHour(int hourOfDay) {
    const HourPlan plan = PlanHour(quietSignsNow(), quiet_, HourAsker::FullHour, hourOfDay);
    if (!plan.chime || !plan.show) {
        qCInfo(lcQuelo).noquote().nospace()
            << "full hour kept quiet (" << (plan.chime ? "chime only" : "no chime, no show")
            << "): " << QuietReasonText(plan.reason);
    }
    return plan;
}

void QueloApp::playHourNow(int hour) {
    const HourPlan plan =
        PlanHour(quietSignsNow(), quiet_, HourAsker::Person, services_.time.now().hour());
    if (!plan.show) {
        qCInfo(lcQuelo).noquote().nospace()
            << "hour " << hour << " not shown: " << QuietReasonText(plan.reason);
    }
    if (plan.chime) {
        playChime(hour);
    }
    if (plan.show) {
        openShow(hour);
    }
}

void QueloApp::setQuietSettings(const QuietSettings& quiet) {
    quiet_ = quiet;
    WriteQuietSettings(services_.settings, quiet_);
}

void QueloApp::openShow(int showHour) {
    // A locker may have come since the hour was planned: a stage never covers it.
    if (quietSigns_.locked()) {
        qCInfo(lcQuelo).noquote().nospace()
            << "hour " << showHour << " not shown: " << QuietReasonText(QuietReason::Locked);
        return;
    }
    if (!stage_) {
        stage_ = std::make_unique<StageWindow>(services_);
        // Between two shows there is an hour: the stage's window, its pictures and what the show
        // allocated all go when it closes.
        QObject::connect(stage_.get(), &StageWindow::closed, [this] {
            // Deleted once the signal's sender has returned.
            QObject* closed = stage_.release();
            QObject::connect(closed, &QObject::destroyed, [] { ReturnFreedMemoryAfterwards(); });
            closed->deleteLater();
        });
    }
    stage_->setTraceFile(showTraceFile_);
    if (stage_->isOpen()) {
        stage_->raise();
        return;
    }
    // The stage plays with copies of what the balls show and where they stand now.
    StageInput input;
    input.settings = settings_;
    for (int number = 1; number <= kBallCount; ++number) {
        const auto at = static_cast<std::size_t>(number);
        // The stage draws in pixels, whatever the balls' own pictures hold.
        input.sprites[at] = face_->ball(number).picture().atRatioOne();
        input.ballTopLeftTwips[at] = face_->ball(number).topLeftTwips();
    }
    input.twipsPerPixelX = services_.screen.twipsPerPixelX();
    input.twipsPerPixelY = services_.screen.twipsPerPixelY();
    const QRect monitor = clockMonitor();
    input.screenOriginPx = monitor.topLeft();
    input.screenPx = monitor.size();
    input.showHour = showHour;
    stage_->open(input);
}

QRect QueloApp::clockMonitor() const {
    const QPoint centre(common::RoundHalfEven(static_cast<double>(settings_.FormX) /
                                              services_.screen.twipsPerPixelX()),
                        common::RoundHalfEven(static_cast<double>(settings_.FormY) /
                                              services_.screen.twipsPerPixelY()));
    return common::MonitorHolding(centre, services_.screen.monitorsPx());
}

void QueloApp::openMenu(QPoint globalPos) {
    if (!menu_) {
        menu_ = std::make_unique<ClockMenu>();
        QObject::connect(menu_.get(), &ClockMenu::chosen,
                         [this](ClockMenu::Command command) { runMenuCommand(command); });
    }
    if (menu_->isVisible()) {
        return;
    }
    menu_->popUp(globalPos, settings_.TopMost);
}

void QueloApp::runMenuCommand(ClockMenu::Command command) {
    switch (command) {
    case ClockMenu::Command::Settings:
        openSettings();
        break;
    case ClockMenu::Command::Quiet:
        openQuietDialog();
        break;
    case ClockMenu::Command::TopMost:
        toggleTopMost();
        break;
    case ClockMenu::Command::About:
        versionWindowOpening_ = openVersionWindowOverRepaintedBalls(menu_->geometry());
        versionWindowOpening_->start(lcQuelo(), "version window opening");
        break;
    case ClockMenu::Command::Quit:
        quit();
        break;
    case ClockMenu::Command::None:
        break;
    }
}

platform::Task QueloApp::openVersionWindowOverRepaintedBalls(QRect menuArea) {
    co_await face_->repaintUnder(menuArea, kRepaintAfterMenu);
    openVersionWindow();
}

void QueloApp::openSettings() {
    if (settingsDialog_) {
        common::BringToFront(*settingsDialog_);
        return;
    }
    // The dialog shows the busy cursor while it builds itself.
    settingsDialog_ = new SettingsDialog(*this, services_);
    settingsDialog_->openZoomed();
}

void QueloApp::openQuietDialog() {
    if (quietDialog_) {
        common::BringToFront(*quietDialog_);
        return;
    }
    quietDialog_ =
        new QuietDialog(quiet_, [this](const QuietSettings& quiet) { setQuietSettings(quiet); });
    quietDialog_->show();
}

void QueloApp::toggleTopMost() {
    settings_.TopMost = !settings_.TopMost;
    face_->applyTopMost();
    keepPlace();
}

void QueloApp::openVersionWindow() {
    // It photographs the screen, which over a locker would be the locker's.
    if (quietSigns_.locked()) {
        return;
    }
    if (versionWindow_) {
        versionWindow_->raise();
        return;
    }
    versionWindow_ = std::make_unique<VersionWindow>(services_, clockMonitor());
    QObject::connect(versionWindow_.get(), &VersionWindow::finished, [this] {
        // Deleted once the signal's sender has returned.
        QObject* finished = versionWindow_.release();
        QObject::connect(finished, &QObject::destroyed, [] { ReturnFreedMemoryAfterwards(); });
        finished->deleteLater();
    });
    versionWindow_->open();
}

void QueloApp::keepPlace() {
    WritePositionAndTopMost(services_.settings, settings_);
}

void QueloApp::quit() {
    keepPlace();
    QCoreApplication::quit();
}

} // namespace quelo

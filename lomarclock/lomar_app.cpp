// SPDX-License-Identifier: MIT
#include "lomarclock/lomar_app.h"

#include "common/busy_cursor.h"
#include "common/open_dialog.h"

#include "lomarclock/lomar_log.h"
#include "lomarclock/sound_folder.h"

#include <QApplication>
#include <QCoreApplication>

namespace lomar {

// Runs the clock: loads the settings, builds the clock window from them and carries out the
// commands of the menu and the settings dialog. The window's place is fetched from the clock at
// each save, while settings_ follows the always-on-top choice at once. Saving from the dialog
// writes the store first and then rebuilds the window through the same loading step that start()
// uses.
LomarApp::LomarApp()
    : desktop_(std::make_unique<platform::DesktopServices>(
          [](const QString& path, const QString& reason) {
              ReportFailure("sound not played", path, reason);
          })),
      services_(desktop_->services()),
      programFolder_(AlarmSoundFolder(QCoreApplication::applicationDirPath(),
                                      QStringLiteral(LOMAR_INSTALLED_SOUNDS))) {
    if (!desktop_->configHome()) {
        qCWarning(lcLomar) << "no settings folder (no home folder found): running on the "
                              "defaults, nothing is saved";
    }
}

// desktop_ stays empty here; the caller's services are used instead.
LomarApp::LomarApp(platform::Services services, QString programFolder)
    : services_(services), programFolder_(std::move(programFolder)) {}

LomarApp::~LomarApp() {
    // The dialog has no parent widget to delete it. The QPointer is null once the dialog is gone,
    // so only a living one is deleted, and before the members it refers to.
    delete dialog_;
}

void LomarApp::start() {
    connect(&screenChanges_, &common::ScreenChangeWatch::screensChanged, this,
            &LomarApp::onScreensChanged);
    loadClockWindow();
}

void LomarApp::onScreensChanged() {
    if (!clock_) {
        return;
    }
    const QPoint place = clock_->placeTwips();
    const QPoint kept = PlaceOnMonitors(place, services_.screen, ClockWindow::kWindowSize);
    if (kept != place) {
        clock_->moveToTwips(kept);
    }
}

void LomarApp::loadClockWindow() {
    settings_ = LoadPendulumSettings(services_.settings, services_.screen, ClockWindow::kWindowSize,
                                     programFolder_);
    clock_ = std::make_unique<ClockWindow>(services_, settings_);
    connect(clock_.get(), &ClockWindow::menuRequested, this, &LomarApp::popupMenu);
    // Kept at once, so that a lost session loses none of what the person set.
    connect(clock_.get(), &ClockWindow::placeChanged, this, &LomarApp::keepPlace);
    clock_->showActivated();
}

void LomarApp::popupMenu(QPoint globalPos) {
    // Built once and kept, so each command is connected a single time; the check mark's state is
    // passed afresh at every popup.
    if (!menu_) {
        menu_ = std::make_unique<ClockMenu>();
        connect(menu_.get(), &ClockMenu::settingsChosen, this, &LomarApp::openSettingsDialog);
        connect(menu_.get(), &ClockMenu::topMostChosen, this, &LomarApp::switchTopMost);
        connect(menu_.get(), &ClockMenu::quitChosen, this, &LomarApp::saveAndQuit);
    }
    menu_->popup(globalPos, settings_.TopMost);
}

void LomarApp::openSettingsDialog() {
    if (dialog_) {
        dialog_->showNormal();
        common::BringToFront(*dialog_);
        return;
    }
    const common::BusyCursor busy;
    dialog_ = new SettingsDialog(*this, services_);
    dialog_->open();
}

void LomarApp::switchTopMost(bool topMost) {
    settings_.TopMost = topMost;
    if (clock_) {
        clock_->applyTopMost(topMost);
    }
    keepPlace();
}

PendulumSettings LomarApp::withCurrentPlace(PendulumSettings s) const {
    if (clock_) {
        const QPoint place = clock_->placeTwips();
        s.FormX = place.x();
        s.FormY = place.y();
    }
    return s;
}

void LomarApp::keepPlace() {
    WritePositionAndTopMost(services_.settings, withCurrentPlace(settings_));
}

void LomarApp::saveAndQuit() {
    keepPlace();
    QCoreApplication::quit();
}

void LomarApp::saveAndReload(const PendulumSettings& edited) {
    PendulumSettings kept = withCurrentPlace(edited);
    // The menu can switch this while the dialog is open, so the app's value wins over the edited
    // one.
    kept.TopMost = settings_.TopMost;
    // Must come before the reload, which reads everything back from the store.
    WritePendulumSettings(services_.settings, kept);
    clock_->hide();
    clock_.reset();
    loadClockWindow();
}

} // namespace lomar

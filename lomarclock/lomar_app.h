// SPDX-License-Identifier: MIT
#pragma once

#include "common/screen_change_watch.h"
#include "lomarclock/clock_menu.h"
#include "lomarclock/clock_window.h"
#include "lomarclock/pendulum_settings.h"
#include "lomarclock/settings_dialog.h"
#include "platform/services.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace lomar {

// The pendulum clock program: owns the desktop services, the settings, the clock window, its
// popup menu and the settings dialog while it is open.
class LomarApp : public QObject {
    Q_OBJECT

  public:
    // The program itself: the real desktop services, the sounds beside the executable.
    LomarApp();
    // Given services and a folder holding the alarm sounds, for tests.
    LomarApp(platform::Services services, QString programFolder);
    ~LomarApp() override;

    // Loads the clock window from the stored settings and shows it with the focus.
    void start();

    // The menu's commands.
    void openSettingsDialog();
    void switchTopMost(bool topMost);
    // Keeps the clock's place and always-on-top choice, as the quit command does.
    void keepPlace();
    // Keeps the clock's place and always-on-top choice, then ends the program.
    void saveAndQuit();

    // The settings dialog's OK: keeps every setting, the clock's place and always-on-top
    // included, and loads the clock window again from them.
    void saveAndReload(const PendulumSettings& edited);

    ClockWindow* clockWindow() const { return clock_.get(); }
    // Nothing until the menu was first asked for.
    ClockMenu* menu() const { return menu_.get(); }
    SettingsDialog* settingsDialog() const { return dialog_; }
    const PendulumSettings& settings() const { return settings_; }

  private:
    void loadClockWindow();
    void popupMenu(QPoint globalPos);
    // A clock left on no monitor after the monitors changed comes back to the middle of the
    // primary one.
    void onScreensChanged();
    // The settings with the clock window's current place.
    PendulumSettings withCurrentPlace(PendulumSettings s) const;

    std::unique_ptr<platform::DesktopServices> desktop_;
    platform::Services services_;
    QString programFolder_;
    PendulumSettings settings_;
    std::unique_ptr<ClockWindow> clock_;
    std::unique_ptr<ClockMenu> menu_;
    QPointer<SettingsDialog> dialog_;
    common::ScreenChangeWatch screenChanges_;
};

} // namespace lomar

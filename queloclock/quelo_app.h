// SPDX-License-Identifier: MIT
#pragma once

#include "common/screen_change_watch.h"
#include "platform/desktop_quiet_signs.h"
#include "platform/services.h"
#include "queloclock/chime_table.h"
#include "queloclock/clock_settings.h"
#include "queloclock/face/clock_face.h"
#include "queloclock/face/clock_menu.h"
#include "queloclock/face/version_window.h"
#include "queloclock/quiet_policy.h"
#include "queloclock/settings/settings_host.h"
#include "queloclock/show/stage_window.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace quelo {

class QuietDialog;
class SettingsDialog;

// The ball clock program: owns the desktop services, the settings, the chime table and the face.
class QueloApp final : public ClockFaceHost, public SettingsHost {
  public:
    // The chime table lives in the config home; without one it is kept in memory only.
    explicit QueloApp(platform::Services services,
                      const std::optional<QString>& configHome = platform::UserConfigHome());
    ~QueloApp() override;

    // Reads the settings and the chime table, then builds the face and starts the clock.
    void start();
    // Every show played from now on is appended to the file in the show tracer's format, after
    // a line with the tracer's options that replay it; empty: none.
    void setShowTraceFile(const QString& path) { showTraceFile_ = path; }

    ClockSettings& settings() override { return settings_; }
    ChimeStore& chimes() override { return chimes_; }
    ClockFace& face() { return *face_; }
    QString& lastWavFolder() override { return LastWavFolder; }

    // Takes the face down and builds it again from the current settings, as after the settings
    // dialog's OK: the numerals come back round (FormX, FormY), the hands a moment later.
    void rebuildFace() override;

    // Plays the chime of the hour when one is set and its file is there.
    void playChime(int showHour) override;
    // Opens the stage over the clock's monitor, unless the screen is locked.
    void openShow(int showHour) override;
    void fullHourComing() override { quietSigns_.askAhead(); }
    // What the desktop and the quiet settings let the full hour do; a full hour kept quiet says
    // why in one line.
    HourPlan planFullHour(int hourOfDay) override;
    void openMenu(QPoint globalPos) override;
    // What the person set is kept at once, so that a lost session loses none of it.
    void clockMoved() override { keepPlace(); }
    // The hour's chime and show now, as a press on its numeral with a button but the left or a
    // show asked for on the command line: a person's own act, which only a locked screen stops.
    void playHourNow(int hour) override;

    const QuietSettings& quietSettings() const { return quiet_; }
    // Takes and keeps what the person set in the quiet settings window.
    void setQuietSettings(const QuietSettings& quiet);

    // The menu's commands.
    void openSettings();
    void openQuietDialog();
    void toggleTopMost();
    void openVersionWindow();
    // Keeps the clock's place and the always-on-top choice, as the quit command does.
    void keepPlace();
    // Keeps the clock's place and the always-on-top choice, then ends the event loop.
    void quit();

  private:
    void runMenuCommand(ClockMenu::Command command);
    // The version window photographs the screen: the balls the menu stood over show themselves
    // again first.
    platform::Task openVersionWindowOverRepaintedBalls(QRect menuArea);
    // After the monitors changed: a show ends early, and a clock left on no monitor comes back
    // to the middle of the primary one.
    void onScreensChanged();
    // The monitor that holds the clock's centre, in pixels: the stage and the version window
    // cover it.
    QRect clockMonitor() const;
    // The desktop's signs now, each asked only where its setting is on.
    QuietSigns quietSignsNow() const;

    platform::Services services_;
    ClockSettings settings_;
    QuietSettings quiet_;
    platform::DesktopQuietSigns quietSigns_;
    ChimeStore chimes_;
    QString LastWavFolder;
    std::unique_ptr<ClockFace> face_;
    std::unique_ptr<ClockMenu> menu_;
    std::unique_ptr<VersionWindow> versionWindow_;
    // Open while not null; the dialog deletes itself when it closes.
    QPointer<SettingsDialog> settingsDialog_;
    QPointer<QuietDialog> quietDialog_;
    // The hourly show's stage; it closes itself after each show and opens afresh.
    std::unique_ptr<StageWindow> stage_;
    QString showTraceFile_;
    // The wait for the balls under the menu before the version window opens.
    std::optional<platform::Task> versionWindowOpening_;
    common::ScreenChangeWatch screenChanges_;
};

} // namespace quelo

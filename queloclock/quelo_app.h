// SPDX-License-Identifier: MIT
#pragma once

#include "common/screen_change_watch.h"
#include "platform/services.h"
#include "queloclock/chime_table.h"
#include "queloclock/clock_settings.h"
#include "queloclock/face/clock_face.h"
#include "queloclock/face/clock_menu.h"
#include "queloclock/face/version_window.h"
#include "queloclock/settings/settings_host.h"
#include "queloclock/show/stage_window.h"

#include <QPointer>
#include <QTimer>

#include <QString>
#include <memory>
#include <vector>

namespace quelo {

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
    void openShow(int showHour) override;
    void openMenu(QPoint globalPos) override;
    // The hour's chime and show now, as a press on its numeral with a button but the left.
    void playHourNow(int hour) {
        playChime(hour);
        openShow(hour);
    }

    // The menu's commands.
    void openSettings();
    void toggleTopMost();
    void openVersionWindow();
    // Keeps the clock's place and the always-on-top choice, as the quit command does.
    void keepPlace();
    // Keeps the clock's place and the always-on-top choice, then ends the program at once.
    [[noreturn]] void quit();

  private:
    // After the monitors changed: a show ends early, and a clock left on no monitor comes back
    // to the middle of the primary one.
    void onScreensChanged();
    // Frees the faces and the version window that have finished with the stack.
    void releaseClosedWindows();
    // The monitor that holds the clock's centre, in pixels: the stage and the version window
    // cover it.
    QRect clockMonitor() const;

    platform::Services services_;
    ClockSettings settings_;
    ChimeStore chimes_;
    QString LastWavFolder;
    std::unique_ptr<ClockFace> face_;
    std::unique_ptr<ClockMenu> menu_;
    std::unique_ptr<VersionWindow> versionWindow_;
    // Open while not null; the dialog deletes itself when it closes.
    QPointer<SettingsDialog> settingsDialog_;
    // The hourly show's stage; it closes itself after each show and opens afresh.
    std::unique_ptr<StageWindow> stage_;
    QString showTraceFile_;
    // Faces taken down while a tick of theirs was still running; freed once it has returned.
    std::vector<std::unique_ptr<ClockFace>> retiredFaces_;
    bool versionWindowFinished_ = false;
    // Deletions wait for it, so that nothing is freed while its own code is on the stack.
    QTimer cleanup_;
    common::ScreenChangeWatch screenChanges_;
};

} // namespace quelo

#pragma once

#include "lomarclock/clock_window.h"
#include "lomarclock/pendulum_settings.h"
#include "platform/services.h"

#include <QObject>
#include <QString>
#include <memory>

namespace lomar {

// The pendulum clock program: owns the desktop services, the settings and the clock window.
class LomarApp : public QObject {
    Q_OBJECT

  public:
    // The program itself: the real desktop services, the sounds beside the executable.
    LomarApp();
    // Given services and a folder holding the alarm sounds, for tests.
    LomarApp(platform::Services services, QString programFolder);
    ~LomarApp() override;

    // Loads the clock window from the stored settings and shows it without taking the focus.
    void start();

    ClockWindow* clockWindow() const { return clock_.get(); }
    const PendulumSettings& settings() const { return settings_; }

  private:
    void loadClockWindow();

    std::unique_ptr<platform::DesktopServices> desktop_;
    platform::Services services_;
    QString programFolder_;
    PendulumSettings settings_;
    std::unique_ptr<ClockWindow> clock_;
};

} // namespace lomar

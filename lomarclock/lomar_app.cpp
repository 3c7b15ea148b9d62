#include "lomarclock/lomar_app.h"

#include "platform/window_helpers.h"

#include <QCoreApplication>

namespace lomar {

LomarApp::LomarApp()
    : desktop_(std::make_unique<platform::DesktopServices>()), services_(desktop_->services()),
      programFolder_(QCoreApplication::applicationDirPath()) {}

LomarApp::LomarApp(platform::Services services, QString programFolder)
    : services_(services), programFolder_(std::move(programFolder)) {}

LomarApp::~LomarApp() = default;

void LomarApp::start() {
    loadClockWindow();
}

void LomarApp::loadClockWindow() {
    settings_ = LoadPendulumSettings(services_.settings, services_.screen, ClockWindow::kWindowSize,
                                     programFolder_);
    clock_ = std::make_unique<ClockWindow>(services_, settings_);
    platform::showWithoutActivating(*clock_);
}

} // namespace lomar

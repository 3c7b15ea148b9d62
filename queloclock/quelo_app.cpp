#include "queloclock/quelo_app.h"

#include "common/file_exists.h"

#include <QCoreApplication>

namespace quelo {

QueloApp::QueloApp(platform::Services services)
    : services_(services),
      chimes_(ChimeStore::defaultFilePath(platform::IniSettingsStore::defaultConfigHome())) {}

QueloApp::~QueloApp() = default;

void QueloApp::start() {
    settings_ = ReadClockSettings(services_.settings, services_.screen);
    chimes_.load();
    LastWavFolder = QCoreApplication::applicationDirPath();
    face_ = std::make_unique<ClockFace>(settings_, services_, *this);
    face_->build();
}

void QueloApp::rebuildFace() {
    face_.reset();
    face_ = std::make_unique<ClockFace>(settings_, services_, *this);
    face_->build();
}

void QueloApp::playChime(int showHour) {
    if (showHour < 1 || showHour > ChimeRecord::kEntries) {
        return;
    }
    const auto at = static_cast<std::size_t>(showHour);
    const ChimeTable& table = chimes_.table();
    if (table.ChimeOn[at] == 0 || !common::FileExists(table.ChimePath[at])) {
        return;
    }
    services_.sound.playOnce(table.ChimePath[at]);
}

void QueloApp::openShow(int) {
    // The hourly show's stage is opened here.
}

} // namespace quelo

// SPDX-License-Identifier: MIT
#include "tests/support/temp_home.h"

#include <QDir>

namespace tests {

TempHome::TempHome() : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
    QDir().mkpath(configHome());
    qputenv("HOME", dir_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
}

// This body runs before the members are destroyed, so the variables have left the temporary folder
// by the time it is removed.
TempHome::~TempHome() {
    qputenv("HOME", oldHome_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
}

} // namespace tests

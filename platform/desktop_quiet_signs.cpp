// SPDX-License-Identifier: MIT
#include "platform/desktop_quiet_signs.h"

#include "platform/x_quiet_signs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <optional>

namespace platform {

namespace {

std::optional<XQuietSigns> XSigns() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return std::nullopt;
    }
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem == 0) {
        return std::nullopt;
    }
    return XQuietSigns(connection, screens.data->root,
                       static_cast<std::uint32_t>(QCoreApplication::applicationPid()));
}

} // namespace

DesktopQuietSigns::DesktopQuietSigns() = default;
DesktopQuietSigns::~DesktopQuietSigns() = default;

void DesktopQuietSigns::askAhead() {
    if (!bus_) {
        bus_ = std::make_unique<BusQuietSigns>(BusQuietSigns::SessionBus(),
                                               BusQuietSigns::SystemBus());
    }
    bus_->ask();
}

bool DesktopQuietSigns::locked() const {
    if (bus_ && bus_->locked()) {
        return true;
    }
    const std::optional<XQuietSigns> x = XSigns();
    return x && x->screenLocked();
}

bool DesktopQuietSigns::fullScreenOn(const QRect& monitorPx) const {
    const std::optional<XQuietSigns> x = XSigns();
    return x && x->fullScreenOn(monitorPx);
}

} // namespace platform

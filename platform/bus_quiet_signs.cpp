// SPDX-License-Identifier: MIT
#include "platform/bus_quiet_signs.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFileInfo>

namespace platform {

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A value handed over as a variant, once or nested, as some services send it.
QVariant Unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() &&
           value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

bool IsTrue(const QVariant& value) {
    const QVariant v = Unwrapped(value);
    return v.metaType() == QMetaType::fromType<bool>() && v.toBool();
}

bool IsFalse(const QVariant& value) {
    const QVariant v = Unwrapped(value);
    return v.metaType() == QMetaType::fromType<bool>() && !v.toBool();
}

std::optional<QDBusConnection> Connected(QDBusConnection connection) {
    if (!connection.isConnected()) {
        return std::nullopt;
    }
    return connection;
}

} // namespace

BusQuietSigns::BusQuietSigns(std::optional<QDBusConnection> session,
                             std::optional<QDBusConnection> system)
    : session_(std::move(session)), system_(std::move(system)), questions_(Questions()) {}

BusQuietSigns::~BusQuietSigns() = default;

std::optional<QDBusConnection> BusQuietSigns::SessionBus() {
    // Without an address the bus library would start a bus of its own for the X display.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus")))) {
        return std::nullopt;
    }
    return Connected(QDBusConnection::sessionBus());
}

std::optional<QDBusConnection> BusQuietSigns::SystemBus() {
    if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS") &&
        !QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket"))) {
        return std::nullopt;
    }
    return Connected(QDBusConnection::systemBus());
}

std::vector<BusQuietSigns::Question> BusQuietSigns::Questions() {
    return {
        {false,
         QStringLiteral("org.freedesktop.ScreenSaver"),
         QStringLiteral("/org/freedesktop/ScreenSaver"),
         QStringLiteral("org.freedesktop.ScreenSaver"),
         QStringLiteral("GetActive"),
         {},
         IsTrue,
         Sign::Locked},
        {false,
         QStringLiteral("org.gnome.ScreenSaver"),
         QStringLiteral("/org/gnome/ScreenSaver"),
         QStringLiteral("org.gnome.ScreenSaver"),
         QStringLiteral("GetActive"),
         {},
         IsTrue,
         Sign::Locked},
        {true,
         QStringLiteral("org.freedesktop.login1"),
         QStringLiteral("/org/freedesktop/login1/session/auto"),
         kProperties,
         QStringLiteral("Get"),
         {QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("LockedHint")},
         IsTrue,
         Sign::Locked},
        {false,
         QStringLiteral("org.freedesktop.Notifications"),
         QStringLiteral("/org/freedesktop/Notifications"),
         kProperties,
         QStringLiteral("Get"),
         {QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Inhibited")},
         IsTrue,
         Sign::DoNotDisturb},
        // GNOME's banners switched off, through the desktop portal's copy of its settings.
        {false,
         QStringLiteral("org.freedesktop.portal.Desktop"),
         QStringLiteral("/org/freedesktop/portal/desktop"),
         QStringLiteral("org.freedesktop.portal.Settings"),
         QStringLiteral("Read"),
         {QStringLiteral("org.gnome.desktop.notifications"), QStringLiteral("show-banners")},
         IsFalse,
         Sign::DoNotDisturb},
        {false,
         QStringLiteral("org.xfce.Xfconf"),
         QStringLiteral("/org/xfce/Xfconf"),
         QStringLiteral("org.xfce.Xfconf"),
         QStringLiteral("GetProperty"),
         {QStringLiteral("xfce4-notifyd"), QStringLiteral("/do-not-disturb")},
         IsTrue,
         Sign::DoNotDisturb},
    };
}

void BusQuietSigns::ask() {
    round_ = std::make_unique<QObject>();
    asked_.start();
    waiting_ = 0;
    locked_ = false;
    doNotDisturb_ = false;
    for (const Question& question : questions_) {
        const std::optional<QDBusConnection>& bus = question.onSystemBus ? system_ : session_;
        if (!bus) {
            continue;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(question.service, question.path,
                                                           question.interface, question.method);
        call.setArguments(question.arguments);
        // A desktop that does not run the service has no such sign.
        call.setAutoStartService(false);
        auto* watcher = new QDBusPendingCallWatcher(
            bus->asyncCall(call, static_cast<int>(kAnswerDeadline.count())), round_.get());
        ++waiting_;
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, round_.get(),
                         [this, &question](QDBusPendingCallWatcher* answered) {
                             --waiting_;
                             const QDBusMessage reply = answered->reply();
                             if (reply.type() == QDBusMessage::ReplyMessage &&
                                 !reply.arguments().isEmpty() &&
                                 question.says(reply.arguments().constFirst())) {
                                 (question.sign == Sign::Locked ? locked_ : doNotDisturb_) = true;
                             }
                             answered->deleteLater();
                         });
    }
}

} // namespace platform

// SPDX-License-Identifier: MIT
#include "tests/e2e/session_bus.h"

#include "tests/support/wait.h"

namespace e2e {

SessionBus::SessionBus(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    daemon_.setProcessEnvironment(env);
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(tests::kStateWaitMs)) {
        return;
    }
    // It prints its address once it listens.
    if (tests::waitUntil([&] { return daemon_.canReadLine(); })) {
        address_ = QString::fromLocal8Bit(daemon_.readLine().trimmed());
    }
}

SessionBus::~SessionBus() {
    daemon_.terminate();
    if (!daemon_.waitForFinished(tests::kStateWaitMs)) {
        daemon_.kill();
        daemon_.waitForFinished(tests::kStateWaitMs);
    }
}

} // namespace e2e

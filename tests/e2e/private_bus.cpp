// SPDX-License-Identifier: MIT
#include "tests/e2e/private_bus.h"

#include "tests/e2e/program.h"
#include "tests/support/wait.h"

#include <QFile>

namespace e2e {

PrivateBus::PrivateBus() {
    const QString config = folder_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                              "Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type>"
                              "<listen>unix:dir=%1</listen>"
                              "<policy context=\"default\"><allow send_destination=\"*\"/>"
                              "<allow receive_sender=\"*\"/>"
                              "<allow own=\"*\"/><allow user=\"*\"/></policy></busconfig>\n")
                   .arg(folder_.path())
                   .toUtf8());
    file.close();
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (daemon_.waitForReadyRead(tests::kStateWaitMs)) {
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
}

PrivateBus::~PrivateBus() {
    daemon_.kill();
    daemon_.waitForFinished();
}

ScreenshotPeer::ScreenshotPeer(const PrivateBus& bus, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(executableBeside(QStringLiteral("screenshot_peer")), arguments);
    ready_ = tests::waitUntil([this] {
                 said_ += process_.readAllStandardOutput();
                 return said_.startsWith("ready\n") || process_.state() == QProcess::NotRunning;
             }) &&
             said_.startsWith("ready\n");
}

ScreenshotPeer::~ScreenshotPeer() {
    process_.kill();
    process_.waitForFinished();
}

int ScreenshotPeer::requests() {
    said_ += process_.readAllStandardOutput();
    return static_cast<int>(said_.count("request\n"));
}

} // namespace e2e

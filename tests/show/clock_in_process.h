// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QWidget>

// For tests that run the real ball clock in their own process on X.
namespace showtest {

// The stage window while it is shown; none otherwise.
inline QWidget* ShownStage() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("Quelo_Ac") && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

// Writes the clock's settings file in the test's config home; false when it cannot.
inline bool WriteClockSettings(const QByteArray& ini) {
    const QString folder = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("Quelo_Clock");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Quelo_Clock.ini"));
    return file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size();
}

} // namespace showtest

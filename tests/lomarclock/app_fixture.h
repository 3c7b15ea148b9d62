// SPDX-License-Identifier: MIT
#pragma once

#include "lomarclock/lomar_app.h"
#include "platform/services.h"
#include "tests/support/recording_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <initializer_list>
#include <optional>
#include <vector>

namespace lomartest {

// The clock program in this process: real settings file, sound player, screen and event pump, a
// scripted time of day, and a program folder holding the shipped sounds the test asks for.
class AppFixture {
  public:
    explicit AppFixture(std::initializer_list<int> sounds = {1, 2, 3},
                        QTime startTime = QTime(10, 8, 30))
        : store(home.path()), time(startTime) {
        for (const int i : sounds) {
            const QString name = QStringLiteral("Sound%1.wav").arg(i);
            QFile::copy(QCoreApplication::applicationDirPath() + u'/' + name,
                        program.filePath(name));
        }
    }

    void storeText(const char* key, const char* text) {
        QSettings ini(store.iniPath(lomar::kSettingsApp), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Setting/") + QString::fromLatin1(key),
                     QString::fromUtf8(text));
    }

    // The stored text of a key, read from the file as another program would.
    QString storedText(const char* key) const {
        QSettings ini(store.iniPath(lomar::kSettingsApp), QSettings::IniFormat);
        return ini.value(QStringLiteral("Setting/") + QString::fromLatin1(key)).toString();
    }

    bool iniExists() const { return QFile::exists(store.iniPath(lomar::kSettingsApp)); }

    lomar::LomarApp& start() {
        app.emplace(services(), program.path());
        app->start();
        return *app;
    }

    platform::Services services() { return {store, time, random, sound, screen, resumer}; }

    QTemporaryDir home;
    QTemporaryDir program;
    tests::RecordingStore store;
    platform::ScriptedTimeSource time;
    platform::SystemRandom random;
    platform::QtSoundPlayer sound;
    platform::QtScreenInfo screen;
    platform::MainLoopResumer resumer;
    std::optional<lomar::LomarApp> app;
};

} // namespace lomartest

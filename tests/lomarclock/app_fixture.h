#pragma once

#include "lomarclock/lomar_app.h"
#include "platform/services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <vector>

namespace lomartest {

// A settings store that lists the keys written to it, in order, and keeps them in a real file.
class RecordingStore final : public platform::SettingsStore {
  public:
    explicit RecordingStore(const QString& configHome) : file_(configHome) {}

    QString readText(const QString& app, const QString& section, const QString& key,
                     const QString& defaultText) override {
        return file_.readText(app, section, key, defaultText);
    }
    void writeText(const QString& app, const QString& section, const QString& key,
                   const QString& text) override {
        written.push_back(key);
        file_.writeText(app, section, key, text);
    }
    bool flush() override { return file_.flush(); }
    QString iniPath(const QString& app) const { return file_.iniPath(app); }

    std::vector<QString> written;

  private:
    platform::IniSettingsStore file_;
};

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

    platform::Services services() {
        return {store, time, random, sound, screen, clipboard, events};
    }

    QTemporaryDir home;
    QTemporaryDir program;
    RecordingStore store;
    platform::ScriptedTimeSource time;
    platform::SystemRandom random;
    platform::QtSoundPlayer sound;
    platform::QtScreenInfo screen;
    platform::MemoryClipboard clipboard;
    platform::QtEventPump events;
    std::optional<lomar::LomarApp> app;
};

// Lets events run for the given time.
inline void RunEventsFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Lets events run until the condition holds, for at most the given time.
inline bool RunEventsUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

} // namespace lomartest

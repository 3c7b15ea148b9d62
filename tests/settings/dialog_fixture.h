// SPDX-License-Identifier: MIT
#pragma once

#include "platform/random_source.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"
#include "platform/task.h"
#include "platform/time_source.h"
#include "queloclock/chime_table.h"
#include "queloclock/quelo_app.h"
#include "queloclock/settings/choosers.h"
#include "queloclock/settings/settings_dialog.h"
#include "tests/settings/qstring_printer.h"
#include "tests/support/recording_store.h"
#include "tests/support/temp_home.h"

#include <QPointer>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace tests {

// Notes what it was asked to play and check; a file plays unless it is among the unplayable.
class RecordingSound final : public platform::SoundPlayer {
  public:
    void playOnce(const QString& path) override { played.push_back(path); }
    void playLooping(const QString& path) override { played.push_back(path); }
    void stop() override {}
    void check(const QString& path, CheckHandler done) override {
        checked.push_back(path);
        if (unplayable.contains(path)) {
            done(platform::SoundProblem{platform::SoundFault::NotASound, QStringLiteral("no")});
        } else {
            done(std::nullopt);
        }
    }
    std::vector<QString> played;
    std::vector<QString> checked;
    QStringList unplayable;
};

// Answers at once with the scripted colours in turn, and cancels when it has none left.
class ScriptedColours final : public quelo::ColourChooser {
  public:
    void choose(QWidget&, Answer answer) override {
        ++asked;
        if (answers.empty()) {
            answer(std::nullopt);
            return;
        }
        const auto next = answers.front();
        answers.pop_front();
        answer(next);
    }
    std::deque<std::optional<platform::BgrColour>> answers;
    int asked = 0;
};

// Answers at once with the scripted paths in turn, and cancels when it has none left.
class ScriptedFiles final : public quelo::WavFileChooser {
  public:
    void choose(QWidget&, const QString& folder, Answer answer) override {
        folders.push_back(folder);
        if (answers.empty()) {
            answer(std::nullopt);
            return;
        }
        const auto next = answers.front();
        answers.pop_front();
        answer(next);
    }
    void refuseTooLong(QWidget&, const QString& path) override { refused.push_back(path); }
    void refuseUnplayable(QWidget&, const QString& path, platform::SoundFault) override {
        unplayable.push_back(path);
    }
    std::deque<std::optional<QString>> answers;
    std::vector<QString> folders;
    std::vector<QString> refused;
    std::vector<QString> unplayable;
};

// A running ball clock in a temporary home, and its settings dialog with scripted choosers.
class DialogFixture {
  public:
    explicit DialogFixture(platform::SoundPlayer* sound = nullptr);
    ~DialogFixture();

    QString configHome() const { return home_.configHome(); }
    QString iniPath() const;
    QString chimePath() const;
    // Writes settings or a chime file as they would stand on disk before the clock starts.
    void writeIni(const QByteArray& settingsGroupBody) const;
    void writeChimeFile(const QByteArray& bytes) const;
    static QByteArray chimeRecordWith(const std::vector<std::pair<int, QByteArray>>& entries);
    QByteArray fileBytes(const QString& path) const;

    enum class Choosers { Scripted, System };
    // Starts the clock and opens its settings dialog, by default shown without the animation and
    // with the scripted choosers (colours() and files()); with the system's, those are not there.
    quelo::SettingsDialog& open(bool zoomed = false, Choosers choosers = Choosers::Scripted);
    quelo::SettingsDialog& dialog() { return *dialog_; }
    bool dialogClosed();
    template <typename W> W& control(const char* name) {
        W* widget = dialog_->findChild<W*>(QString::fromLatin1(name));
        if (!widget) {
            throw std::runtime_error(std::string("no control ") + name);
        }
        return *widget;
    }
    void click(const char* name);

    quelo::QueloApp& app() { return *app_; }
    RecordingStore& store() { return store_; }
    RecordingSound& recordedSound() { return recordedSound_; }
    ScriptedColours& colours() { return *colours_; }
    ScriptedFiles& files() { return *files_; }
    platform::ScriptedTimeSource& time() { return time_; }
    const platform::ScreenInfo& screen() const { return screen_; }
    platform::Services services();

  private:
    TempHome home_;
    RecordingStore store_{home_.configHome()};
    platform::ScriptedTimeSource time_{QTime(15, 40, 10)};
    platform::ScriptedRandom random_{{0.5}};
    RecordingSound recordedSound_;
    platform::SoundPlayer& sound_;
    platform::FixedScreenInfo screen_{QSize(1024, 768), 15};
    platform::ImmediateResumer resumer_;
    std::unique_ptr<quelo::QueloApp> app_;
    QPointer<quelo::SettingsDialog> dialog_;
    ScriptedColours* colours_ = nullptr;
    ScriptedFiles* files_ = nullptr;
};

// A short, loud WAV file: a sine of the given frequency, 16-bit mono at 44100 Hz.
void WriteSineWav(const QString& path, double seconds, double frequency = 440.0);

} // namespace tests

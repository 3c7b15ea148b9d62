// SPDX-License-Identifier: MIT
#include "tests/settings/dialog_fixture.h"

#include "tests/support/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace tests {

// Sets up a clock in a temporary home and drives its settings dialog for the tests. Files are
// written first, then open starts the app, which reads them, and builds the dialog with scripted
// choosers; the tests then click controls by name and look at the store, the sounds and the files.
// The constructor makes the settings folder, because opening a file for writing does not create
// its folder. Without a sound player from the caller, the recording one is used.
DialogFixture::DialogFixture(platform::SoundPlayer* sound)
    : sound_(sound ? *sound : recordedSound_) {
    QDir().mkpath(home_.configHome() + QStringLiteral("/Quelo_Clock"));
}

DialogFixture::~DialogFixture() {
    // The dialog holds a reference to the app and therefore goes first; if it has already closed,
    // the pointer is null and delete does nothing.
    delete dialog_.data();
    app_.reset();
    // Objects waiting for deleteLater are destroyed here, while the store and the other members
    // still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

platform::Services DialogFixture::services() {
    return {store_, time_, random_, sound_, screen_, resumer_};
}

QString DialogFixture::iniPath() const {
    return home_.configHome() + QStringLiteral("/Quelo_Clock/Quelo_Clock.ini");
}

QString DialogFixture::chimePath() const {
    return quelo::ChimeStore::defaultFilePath(home_.configHome());
}

void DialogFixture::writeIni(const QByteArray& settingsGroupBody) const {
    QFile ini(iniPath());
    if (ini.open(QIODevice::WriteOnly)) {
        ini.write("[Setting]\n" + settingsGroupBody);
    }
}

void DialogFixture::writeChimeFile(const QByteArray& bytes) const {
    QFile file(chimePath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

QByteArray DialogFixture::chimeRecordWith(const std::vector<std::pair<int, QByteArray>>& entries) {
    // The record is 13 flags of 2 bytes, then 13 paths of 255 bytes: 26 + 3315 = 3341. Entry 2 has
    // its flag at byte 4 and its path at 26 + 510 = 536.
    QByteArray bytes(static_cast<qsizetype>(quelo::ChimeRecord::kSize), '\0');
    bytes.replace(26, 13 * 255, QByteArray(13 * 255, ' '));
    for (const auto& [entry, path] : entries) {
        qToLittleEndian<std::int16_t>(-1, bytes.data() + 2 * entry);
        // leftJustified pads but does not cut, so a path must have at most 255 bytes or the record
        // would grow.
        bytes.replace(26 + 255 * entry, 255, path.leftJustified(255, ' '));
    }
    return bytes;
}

QByteArray DialogFixture::fileBytes(const QString& path) const {
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

quelo::SettingsDialog& DialogFixture::open(bool zoomed, Choosers choosers) {
    app_ = std::make_unique<quelo::QueloApp>(services());
    app_->start();
    if (choosers == Choosers::System) {
        dialog_ = new quelo::SettingsDialog(*app_, services());
    } else {
        auto colours = std::make_unique<ScriptedColours>();
        auto files = std::make_unique<ScriptedFiles>();
        colours_ = colours.get();
        files_ = files.get();
        dialog_ =
            new quelo::SettingsDialog(*app_, services(), std::move(colours), std::move(files));
    }
    if (zoomed) {
        dialog_->openZoomed();
        if (!tests::waitUntil([this] { return dialog_->isVisible(); })) {
            ADD_FAILURE() << "the settings dialog did not show after its opening animation";
        }
    } else {
        dialog_->show();
    }
    return *dialog_;
}

bool DialogFixture::dialogClosed() {
    // A closed dialog is deleted through a deferred event, which has to be delivered here before
    // the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog_.isNull();
}

void DialogFixture::click(const char* name) {
    control<QAbstractButton>(name).click();
}

void WriteSineWav(const QString& path, double seconds, double frequency) {
    constexpr int kRate = 44100;
    // For 0.1 seconds this is 4410 samples, or 8820 bytes of data.
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    QByteArray data(static_cast<qsizetype>(samples * 2), '\0');
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double value = 0.5 * std::sin(2 * 3.14159265358979 * frequency * i / kRate);
        qToLittleEndian(static_cast<std::int16_t>(value * 32767), data.data() + 2 * i);
    }
    QByteArray header;
    const auto add32 = [&header](std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        header.append(b, 4);
    };
    const auto add16 = [&header](std::uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        header.append(b, 2);
    };
    header.append("RIFF");
    // The size field counts what follows it: 36 more header bytes and the data, 8856 for 0.1
    // seconds.
    add32(36 + static_cast<std::uint32_t>(data.size()));
    header.append("WAVEfmt ");
    add32(16);
    add16(1);
    add16(1);
    add32(kRate);
    add32(kRate * 2);
    add16(2);
    add16(16);
    header.append("data");
    add32(static_cast<std::uint32_t>(data.size()));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(header + data);
    }
}

} // namespace tests

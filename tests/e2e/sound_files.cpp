// SPDX-License-Identifier: MIT
#include "tests/e2e/sound_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstring>
#include <iostream>

namespace e2e {

namespace {

// Produces sound files by running sox and other encoders as child processes, and also a set of
// paths that hold no complete sound. A good file begins as a temporary WAV tone beside the target,
// which is converted or copied according to the format's name and then deleted; the truncated Ogg
// file is cut from a whole one made the same way. The commands go through one helper that waits up
// to 30 seconds and prints the command's output when it fails.
bool Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The wait also returns false when the program could not be started. The exit code is valid
    // only after a normal exit, so a crash is ruled out before it is read.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::cerr << program.toStdString() << " failed: " << process.readAll().toStdString()
                  << '\n';
        return false;
    }
    return true;
}

// A short write counts as failure. Empty bytes succeed, as 0 equals 0, and leave an empty file.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

const std::vector<SoundFormat>& DesktopSoundFormats() {
    // The names are the keys that MakeSoundFile compares, so a new entry here needs a branch
    // there.
    static const std::vector<SoundFormat> formats = {
        {"wav 8-bit", "wav"}, {"wav 16-bit", "wav"}, {"wav 24-bit", "wav"},
        {"wav float", "wav"}, {"wav mu-law", "wav"}, {"ogg vorbis", "oga"},
        {"opus", "opus"},     {"flac", "flac"},      {"mp3", "mp3"},
    };
    return formats;
}

bool MakeSoundFile(const SoundFormat& format, const QString& path, int hertz, double seconds) {
    // The suffix is added to the full name, so a.wav gives a.wav.tone.wav and the tone cannot
    // collide with a WAV target.
    const QString tone = path + QStringLiteral(".tone.wav");
    // QFile::copy does not overwrite, and flac refuses to without being forced, so an earlier file
    // has to go first.
    QFile::remove(path);
    if (!Run(QStringLiteral("sox"),
             {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
              QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
              tone, QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
              QString::number(hertz), QStringLiteral("vol"), QStringLiteral("0.5")})) {
        return false;
    }
    // sox applies format options to the file name after them, so these describe the output; the
    // tone's own format comes from its WAV header.
    const auto sox = [&](const QStringList& encoding) {
        return Run(QStringLiteral("sox"), QStringList{tone} + encoding + QStringList{path});
    };
    // As a std::string, the name is compared by its text and not by its pointer.
    const std::string name = format.name;
    bool made = false;
    if (name == "wav 8-bit") {
        made = sox({QStringLiteral("-b"), QStringLiteral("8"), QStringLiteral("-e"),
                    QStringLiteral("unsigned-integer")});
    } else if (name == "wav 16-bit") {
        // The tone is already a 16-bit WAV, so there is nothing to convert.
        made = QFile::copy(tone, path);
    } else if (name == "wav 24-bit") {
        made = sox({QStringLiteral("-b"), QStringLiteral("24")});
    } else if (name == "wav float") {
        made = sox({QStringLiteral("-b"), QStringLiteral("32"), QStringLiteral("-e"),
                    QStringLiteral("floating-point")});
    } else if (name == "wav mu-law") {
        made = sox({QStringLiteral("-b"), QStringLiteral("8"), QStringLiteral("-e"),
                    QStringLiteral("mu-law")});
    } else if (name == "ogg vorbis") {
        made =
            Run(QStringLiteral("oggenc"), {QStringLiteral("-Q"), QStringLiteral("-o"), path, tone});
    } else if (name == "opus") {
        made = Run(QStringLiteral("opusenc"), {QStringLiteral("--quiet"), tone, path});
    } else if (name == "flac") {
        made =
            Run(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-o"), path, tone});
    } else if (name == "mp3") {
        made = Run(QStringLiteral("lame"), {QStringLiteral("--quiet"), tone, path});
    } else {
        std::cerr << "no encoder for " << name << '\n';
    }
    // Reached after a failed encoder too, so the tone is removed either way.
    QFile::remove(tone);
    return made;
}

// The marker "fLaC", the header of the one metadata block (last, type 0, 34 bytes) and that block.
QByteArray FlacHeaderOnly(quint32 rate, int channels, quint64 frames) {
    QByteArray bytes("fLaC\x80\x00\x00\x22", 8);
    const auto be16 = [&](quint16 v) {
        bytes.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF));
    };
    be16(4096);            // smallest block, in frames
    be16(4096);            // largest block
    bytes.append(6, '\0'); // smallest and largest frame in bytes: not known
    // 20 bits of rate, 3 of channels less one, 5 of bits a sample less one, 36 of frames.
    const quint64 packed = quint64{rate} << 44 | quint64(channels - 1) << 41 | quint64{15} << 36 |
                           (frames & 0xFFFFFFFFFULL);
    for (int shift = 56; shift >= 0; shift -= 8) {
        bytes.append(static_cast<char>((packed >> shift) & 0xFF));
    }
    bytes.append(16, '\0'); // the MD5 of the samples: not known
    return bytes;
}

std::vector<UnplayableFile> MakeUnplayableFiles(const QString& folder) {
    const QDir dir(folder);
    // The steps below pick these entries by index, so their order matters.
    std::vector<UnplayableFile> files = {
        {"a text file", dir.filePath(QStringLiteral("notes.wav"))},
        {"an empty file", dir.filePath(QStringLiteral("empty.wav"))},
        {"an ogg file cut short", dir.filePath(QStringLiteral("cut.ogg"))},
        {"a folder", dir.filePath(QStringLiteral("folder.wav"))},
    };
    WriteFile(files[0].path, "This is a list of things to do, not a sound.\n");
    WriteFile(files[1].path, {});
    // The headers and the first page of sound only.
    const QString whole = dir.filePath(QStringLiteral("whole.ogg"));
    // Only the format's name selects the encoder; the extension given here has no effect.
    MakeSoundFile({"ogg vorbis", "ogg"}, whole, 660, 2.0);
    QFile ogg(whole);
    if (ogg.open(QIODevice::ReadOnly)) {
        // The cut is by bytes: of a 16000-byte file the first 2000 are kept.
        WriteFile(files[2].path, ogg.read(ogg.size() / 8));
    }
    QFile::remove(whole);
    dir.mkpath(files[3].path);
    return files;
}

QByteArray ChimeTableWith(std::initializer_list<int> entries, const QByteArray& path) {
    QByteArray bytes(3341, '\0');
    for (const int entry : entries) {
        bytes[2 * entry] = '\xFF';
        bytes[2 * entry + 1] = '\xFF';
        bytes.replace(26 + 255 * entry, 255, path.leftJustified(255, ' '));
    }
    return bytes;
}

} // namespace e2e

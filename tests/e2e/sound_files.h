// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <vector>

namespace e2e {

// A sound file of one format that a desktop has: a plain tone made with sox and turned into the
// format by its usual encoder.
struct SoundFormat {
    const char* name;      // "wav 24-bit", ...
    const char* extension; // the file's usual name ending
};

// WAV of 8, 16 and 24 bits, 32-bit float and mu-law; Ogg Vorbis; Opus; FLAC; MP3.
const std::vector<SoundFormat>& DesktopSoundFormats();

// Writes a mono tone of the given pitch and length in the format to path; false, with the
// encoder's complaint on standard error, when it could not be made.
bool MakeSoundFile(const SoundFormat& format, const QString& path, int hertz, double seconds);

// The 42 bytes of a FLAC file that is only its stream header, which gives the stream's rate,
// channels and length in frames (36 bits), with 16 bits a sample.
QByteArray FlacHeaderOnly(quint32 rate, int channels, quint64 frames);

// Files that are no sound one can play, as a user may choose them.
struct UnplayableFile {
    const char* name;
    QString path;
};
// Makes them in the folder: a text file, an empty file, an Ogg file cut short, a folder.
std::vector<UnplayableFile> MakeUnplayableFiles(const QString& folder);

// The ball clock's chime table (Quelo_T.pth) with the entries of the hours given set to the file.
QByteArray ChimeTableWith(std::initializer_list<int> entries, const QByteArray& path);

} // namespace e2e

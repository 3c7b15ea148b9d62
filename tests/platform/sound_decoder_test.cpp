// SPDX-License-Identifier: MIT
#include "platform/sound_module/pcm_source.h"
#include "platform/sound_module/sound_decoder.h"
#include "tests/e2e/sound_files.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

const std::atomic<bool> kNever = false;

std::unique_ptr<platform::SoundFile> Opened(const QString& path) {
    auto opened = platform::OpenAndReadThrough(path, kNever);
    if (auto* problem = std::get_if<platform::SoundProblem>(&opened)) {
        ADD_FAILURE() << path.toStdString() << ": " << problem->detail.toStdString();
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<platform::SoundFile>>(opened));
}

std::vector<std::int16_t> ReadAll(platform::SoundFile& file) {
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> stretch(1000 * static_cast<std::size_t>(file.channels()));
    while (const std::int64_t frames = file.read(stretch)) {
        samples.insert(samples.end(), stretch.begin(),
                       stretch.begin() + static_cast<std::ptrdiff_t>(frames * file.channels()));
    }
    return samples;
}

double Rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (const std::int16_t v : samples) {
        sum += static_cast<double>(v) * v;
    }
    return std::sqrt(sum / static_cast<double>(samples.size())) / 32768;
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Sox(const QStringList& arguments) {
    QProcess sox;
    sox.start(QStringLiteral("sox"), arguments);
    return sox.waitForFinished(60000) && sox.exitStatus() == QProcess::NormalExit &&
           sox.exitCode() == 0;
}

// A 16-bit PCM WAV file of the samples, mono at 8 kHz.
QByteArray Wave(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<quint32>(samples.size() * 2);
    QByteArray bytes;
    const auto u32 = [&](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        bytes.append(reinterpret_cast<const char*>(&le), 4);
    };
    const auto u16 = [&](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        bytes.append(reinterpret_cast<const char*>(&le), 2);
    };
    bytes.append("RIFF");
    u32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);        // PCM
    u16(1);        // channels
    u32(8000);     // frames a second
    u32(8000 * 2); // bytes a second
    u16(2);        // bytes a frame
    u16(16);       // bits a sample
    bytes.append("data");
    u32(dataBytes);
    for (const std::int16_t s : samples) {
        u16(static_cast<quint16>(s));
    }
    return bytes;
}

// This libsndfile reads every container the clocks offer in their chooser.
TEST(SoundDecoder, TheLibraryReadsEveryFormatTheChooserOffers) {
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    std::vector<int> majors;
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        // The field works both ways: it carries the index in, and the library overwrites it with
        // the code of that major format.
        info.format = i;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info);
        majors.push_back(info.format);
    }
    for (const int wanted : {SF_FORMAT_WAV, SF_FORMAT_FLAC, SF_FORMAT_OGG, SF_FORMAT_MPEG}) {
        EXPECT_NE(std::find(majors.begin(), majors.end(), wanted), majors.end())
            << std::hex << wanted;
    }
}

// Every format decodes to its length and loudness at its rate, after the read through that
// checks it; a half-second tone at half scale has an RMS near 0.35.
TEST(SoundDecoder, DecodesEveryDesktopFormatToItsLengthAndLoudness) {
    QTemporaryDir dir;
    for (const e2e::SoundFormat& format : e2e::DesktopSoundFormats()) {
        SCOPED_TRACE(format.name);
        const QString path = dir.filePath(QStringLiteral("tone.") + format.extension);
        ASSERT_TRUE(e2e::MakeSoundFile(format, path, 660, 0.5));
        const auto file = Opened(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->channels(), 1);
        const std::vector<std::int16_t> samples = ReadAll(*file);
        EXPECT_NEAR(static_cast<double>(samples.size()) / file->sampleRate(), 0.5, 0.01);
        EXPECT_NEAR(Rms(samples), 0.354, 0.03);
        // A loop goes round again from the start (an MP3 decoder starts afresh there, to
        // samples a little different).
        ASSERT_TRUE(file->rewind());
        const std::vector<std::int16_t> again = ReadAll(*file);
        EXPECT_EQ(again.size(), samples.size());
        EXPECT_NEAR(Rms(again), Rms(samples), 0.001);
    }
}

TEST(SoundDecoder, NamesWhatIsWrongWithAFileThatIsNoSound) {
    QTemporaryDir dir;
    const auto files = e2e::MakeUnplayableFiles(dir.path());
    const platform::SoundFault expected[] = {
        platform::SoundFault::NotASound, platform::SoundFault::NoSound,
        platform::SoundFault::Damaged, platform::SoundFault::NotARegularFile};
    ASSERT_EQ(files.size(), std::size(expected));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto result = platform::OpenAndReadThrough(files[i].path, kNever);
        const auto* problem = std::get_if<platform::SoundProblem>(&result);
        ASSERT_TRUE(problem) << files[i].name;
        EXPECT_EQ(problem->fault, expected[i]) << files[i].name;
        EXPECT_FALSE(problem->detail.isEmpty()) << files[i].name;
    }
}

// Files whose header says more than they hold. A WAV file cut short holds fewer bytes of sound
// than its header declares, which libsndfile's own count of frames does not show; a FLAC header
// alone may claim any rate and length, and nothing is set aside for what it claims.
TEST(SoundDecoder, RefusesAFileThatHoldsLessThanItsHeaderSays) {
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("bell.wav"));
    ASSERT_TRUE(e2e::MakeSoundFile({"wav 16-bit", "wav"}, whole, 880, 2.9));
    const QByteArray bell = ReadFile(whole);
    ASSERT_GT(bell.size(), 250000);
    const struct {
        const char* name;
        QByteArray bytes;
        platform::SoundFault fault;
        const char* detail; // the start of it
    } cases[] = {
        {"cut to 1.36 s of 2.90 s", bell.left(120000), platform::SoundFault::Damaged,
         "cut short: 119956 of 255780 bytes"},
        {"cut to 100 bytes", bell.left(100), platform::SoundFault::Damaged,
         "cut short: 56 of 255780 bytes"},
        {"a FLAC header of 1048575 Hz, 8 channels", e2e::FlacHeaderOnly(1048575, 8, 0xFFFFFFFFF),
         platform::SoundFault::NotASound, "8 channels at 1048575 Hz"},
        {"a FLAC header of 192 kHz, 8 channels, no frames",
         e2e::FlacHeaderOnly(192000, 8, 0xFFFFFFFFF), platform::SoundFault::NoSound, "no samples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("crafted"));
        ASSERT_TRUE(Write(path, c.bytes));
        const auto result = platform::OpenAndReadThrough(path, kNever);
        const auto* problem = std::get_if<platform::SoundProblem>(&result);
        ASSERT_TRUE(problem) << "taken as a sound";
        EXPECT_EQ(problem->fault, c.fault);
        EXPECT_TRUE(problem->detail.startsWith(QString::fromLatin1(c.detail)))
            << problem->detail.toStdString();
    }
    // The whole file, and one whose last frame lacks a byte, are no loss.
    for (const QByteArray& bytes : {bell, bell.left(bell.size() - 1)}) {
        ASSERT_TRUE(Write(whole, bytes));
        EXPECT_TRUE(Opened(whole)) << bytes.size() << " bytes";
    }
}

std::int64_t StatusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(static_cast<qsizetype>(std::strlen(field)))
                .trimmed()
                .split(' ')[0]
                .toLongLong();
        }
    }
    return -1;
}

// A long sound of many channels at a high rate is checked and played a stretch at a time: the
// memory the process holds at its peak grows by far less than the decoded sound (60 MB here).
TEST(SoundDecoder, HoldsAStretchOfALongSoundNotAllOfIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.flac"));
    ASSERT_TRUE(Sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("192000"),
                     QStringLiteral("-c"), QStringLiteral("8"), QStringLiteral("-b"),
                     QStringLiteral("16"), path, QStringLiteral("synth"), QStringLiteral("20"),
                     QStringLiteral("sine"), QStringLiteral("440")}));
    // Writing 5 sets the peak to what the process holds now.
    ASSERT_TRUE(Write(QStringLiteral("/proc/self/clear_refs"), "5"));
    const std::int64_t before = StatusKilobytes("VmHWM:");
    ASSERT_GT(before, 0);
    std::shared_ptr<platform::SoundFile> file = Opened(path);
    ASSERT_TRUE(file);
    platform::PcmFeed feed(file, false);
    QByteArray played;
    QBuffer sink(&played);
    std::int64_t bytes = 0;
    for (;;) {
        sink.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const auto fed = feed.feed(sink, 1 << 20);
        bytes += played.size();
        sink.close();
        if (fed != platform::PcmFeed::Fed::More) {
            ASSERT_EQ(fed, platform::PcmFeed::Fed::AllGiven);
            break;
        }
    }
    EXPECT_EQ(bytes, std::int64_t{20} * 192000 * 8 * 2);
    const std::int64_t grown = StatusKilobytes("VmHWM:") - before;
    EXPECT_LT(grown, 16 * 1024) << "the peak grew by " << grown << " kB";
}

// An audio device may take fewer bytes than it is given: a device that takes at most 5 bytes a
// write, 7 bytes of room a time.
class SmallWrites final : public QIODevice {
  public:
    SmallWrites() { open(QIODevice::WriteOnly); }
    QByteArray taken;

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        const qint64 n = std::min<qint64>(size, 5);
        taken.append(data, n);
        return n;
    }
};

QByteArray Bytes(const std::vector<std::int16_t>& samples) {
    QByteArray bytes;
    for (const std::int16_t s : samples) {
        const auto le = qToLittleEndian(s);
        bytes.append(reinterpret_cast<const char*>(&le), 2);
    }
    return bytes;
}

// What the audio output is fed: the samples once, then nothing; or round and round. Whatever the
// device did not take comes first the next time.
TEST(PcmFeed, GivesTheSamplesOnceOrRoundAndRoundSkippingNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("three.wav"));
    ASSERT_TRUE(Write(path, Wave({1, 2, 3})));
    for (const bool looping : {false, true}) {
        SCOPED_TRACE(looping ? "looping" : "once");
        std::shared_ptr<platform::SoundFile> file = Opened(path);
        ASSERT_TRUE(file);
        platform::PcmFeed feed(file, looping);
        SmallWrites device;
        platform::PcmFeed::Fed fed = platform::PcmFeed::Fed::More;
        for (int round = 0; round < 10 && fed == platform::PcmFeed::Fed::More; ++round) {
            fed = feed.feed(device, 7);
        }
        if (looping) {
            EXPECT_EQ(fed, platform::PcmFeed::Fed::More);
            EXPECT_GT(device.taken.size(), 3 * 6) << "not round three times";
            EXPECT_EQ(device.taken, Bytes({1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3,
                                           1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3})
                                        .left(device.taken.size()));
        } else {
            EXPECT_EQ(fed, platform::PcmFeed::Fed::AllGiven);
            EXPECT_EQ(device.taken, Bytes({1, 2, 3}));
            EXPECT_TRUE(feed.allGiven());
        }
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#include "platform/sound_module/pcm_source.h"
#include "platform/sound_module/sound_decoder.h"
#include "tests/e2e/sound_files.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

// Checks the way of a sound from a file to the bytes an audio output pulls, with files made on the
// spot in a temporary directory. DecodeSoundFile returns either a DecodedSound or a SoundProblem,
// and each test picks the one it expects with std::get_if. Rms turns the 16-bit samples into a
// loudness from 0 to 1; without samples it divides zero by zero, and the resulting NaN fails
// EXPECT_NEAR. PcmSource is tested apart from the decoder, on samples filled in by hand.
double Rms(const platform::DecodedSound& s) {
    double sum = 0;
    for (const std::int16_t v : s.samples) {
        sum += static_cast<double>(v) * v;
    }
    return std::sqrt(sum / static_cast<double>(s.samples.size())) / 32768;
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

// Every format decodes to its length and loudness at its rate; a half-second tone at half scale
// has an RMS near 0.35.
TEST(SoundDecoder, DecodesEveryDesktopFormatToItsLengthAndLoudness) {
    QTemporaryDir dir;
    const std::atomic<bool> never = false;
    for (const e2e::SoundFormat& format : e2e::DesktopSoundFormats()) {
        SCOPED_TRACE(format.name);
        const QString path = dir.filePath(QStringLiteral("tone.") + format.extension);
        ASSERT_TRUE(e2e::MakeSoundFile(format, path, 660, 0.5));
        const auto result = platform::DecodeSoundFile(path, never);
        const auto* sound = std::get_if<platform::DecodedSound>(&result);
        // The message is evaluated only when the assertion fails, so std::get finds the problem
        // there and does not throw.
        ASSERT_TRUE(sound) << std::get<platform::SoundProblem>(result).detail.toStdString();
        EXPECT_EQ(sound->channels, 1);
        // Samples over rate is the length in seconds only because the sound has one channel, as
        // checked just above.
        EXPECT_NEAR(static_cast<double>(sound->samples.size()) / sound->sampleRate, 0.5, 0.01);
        EXPECT_NEAR(Rms(*sound), 0.354, 0.03);
    }
}

TEST(SoundDecoder, NamesWhatIsWrongWithAFileThatIsNoSound) {
    QTemporaryDir dir;
    const auto files = e2e::MakeUnplayableFiles(dir.path());
    // In the order in which MakeUnplayableFiles lists its files, as the loop pairs the two by
    // index.
    const platform::SoundFault expected[] = {
        platform::SoundFault::NotASound, platform::SoundFault::NoSound,
        platform::SoundFault::Damaged, platform::SoundFault::NotARegularFile};
    const std::atomic<bool> never = false;
    ASSERT_EQ(files.size(), std::size(expected));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto result = platform::DecodeSoundFile(files[i].path, never);
        const auto* problem = std::get_if<platform::SoundProblem>(&result);
        ASSERT_TRUE(problem) << files[i].name;
        EXPECT_EQ(problem->fault, expected[i]) << files[i].name;
        EXPECT_FALSE(problem->detail.isEmpty()) << files[i].name;
    }
}

// What the audio output pulls: the bytes once, then nothing; or round and round.
TEST(PcmSource, GivesTheSamplesOnceOrRoundAndRound) {
    auto sound = std::make_shared<platform::DecodedSound>();
    sound->sampleRate = 8000;
    sound->channels = 1;
    sound->samples = {1, 2, 3};
    const auto read = [](platform::PcmSource& source, int samples) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(samples));
        // Sizes are in bytes here, two to a sample. An end reported as -1 also gives an empty
        // result, since -1 / 2 is 0.
        const qint64 got = source.read(reinterpret_cast<char*>(out.data()), samples * 2);
        out.resize(static_cast<std::size_t>(got / 2));
        return out;
    };
    platform::PcmSource once(sound, false);
    EXPECT_EQ(read(once, 5), (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_TRUE(read(once, 5).empty());
    platform::PcmSource looping(sound, true);
    // Seven samples are two whole rounds and the first sample of a third; the next read has to go
    // on from there with 2 and 3.
    EXPECT_EQ(read(looping, 7), (std::vector<std::int16_t>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(read(looping, 2), (std::vector<std::int16_t>{2, 3}));
}

} // namespace

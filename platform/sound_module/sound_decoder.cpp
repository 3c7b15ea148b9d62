// SPDX-License-Identifier: MIT
#include "platform/sound_module/sound_decoder.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::int64_t kChunkFrames = 4096;

std::int16_t ToSample(float value) {
    // Float files may go beyond -1..1, and without the clamp such values would not fit 16 bits. So
    // 1.0 and 1.5 both give 32767, -1.0 gives -32767 and 0.5 gives 16384.
    return static_cast<std::int16_t>(std::lrint(std::clamp(value, -1.0F, 1.0F) * 32767.0F));
}

SoundProblem Problem(SoundFault fault, const QString& detail) {
    return {fault, detail};
}

std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool ReadAt(int fd, off_t offset, unsigned char* into, std::size_t size) {
    return pread(fd, into, size, offset) == static_cast<ssize_t>(size);
}

// What a RIFF WAVE file says of its sound data: "RIFF", its size and "WAVE", then chunks of a
// four-letter name, a 32-bit little-endian size and that many bytes, padded to an even length.
// The "fmt " chunk holds the bytes of one block (a frame, or a compressed block) at offset 12;
// the "data" chunk holds the samples.
struct WaveData {
    std::int64_t declaredBytes = 0;
    std::int64_t presentBytes = 0;
    std::int64_t blockBytes = 0;
};

std::optional<WaveData> ReadWaveData(int fd, std::int64_t fileSize) {
    std::array<unsigned char, 12> head{};
    if (!ReadAt(fd, 0, head.data(), head.size()) || std::memcmp(head.data(), "RIFF", 4) != 0 ||
        std::memcmp(head.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    WaveData wave;
    // Every chunk takes at least its 8-byte head, so the walk ends within the file.
    for (std::int64_t at = 12; at + 8 <= fileSize;) {
        std::array<unsigned char, 8> chunk{};
        if (!ReadAt(fd, static_cast<off_t>(at), chunk.data(), chunk.size())) {
            return std::nullopt;
        }
        const std::int64_t size = LittleEndian32(chunk.data() + 4);
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0 && size >= 16) {
            std::array<unsigned char, 2> block{};
            if (ReadAt(fd, static_cast<off_t>(at + 8 + 12), block.data(), block.size())) {
                wave.blockBytes = block[0] | block[1] << 8;
            }
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            // A writer that did not know the length when it began leaves 0 or the largest size.
            if (size == 0 || size == 0xFFFFFFFF) {
                return std::nullopt;
            }
            wave.declaredBytes = size;
            wave.presentBytes = std::min(size, fileSize - (at + 8));
            return wave;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// libsndfile counts the frames of the bytes there are, not of what the header declares.
std::optional<SoundProblem> CutShortWave(int fd, std::int64_t fileSize) {
    const std::optional<WaveData> wave = ReadWaveData(fd, fileSize);
    if (!wave) {
        return std::nullopt;
    }
    // Short by less than a block, the file has lost no whole frame.
    const std::int64_t block = std::max<std::int64_t>(wave->blockBytes, 1);
    if (wave->declaredBytes - wave->presentBytes < block) {
        return std::nullopt;
    }
    return Problem(SoundFault::Damaged, QStringLiteral("cut short: %1 of %2 bytes of sound")
                                            .arg(wave->presentBytes)
                                            .arg(wave->declaredBytes));
}

} // namespace

SoundFile::SoundFile(int fd, SNDFILE* file, int sampleRate, int channels,
                     std::optional<std::int64_t> declaredFrames)
    : fd_(fd), file_(file), sampleRate_(sampleRate), channels_(channels),
      declaredFrames_(declaredFrames),
      chunk_(static_cast<std::size_t>(kChunkFrames) * static_cast<std::size_t>(channels)) {}

SoundFile::~SoundFile() {
    sf_close(file_);
    close(fd_);
}

SoundFile::Opened SoundFile::open(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return Problem(error == ENOENT ? SoundFault::NotARegularFile : SoundFault::Unreadable,
                       QString::fromLocal8Bit(std::strerror(error)));
    }
    // Closed on every way out until the file owns it.
    auto closeFd = [fd](SNDFILE* file) {
        if (file) {
            sf_close(file);
        }
        close(fd);
    };
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        closeFd(nullptr);
        return Problem(SoundFault::NotARegularFile, QStringLiteral("not a regular file"));
    }
    if (status.st_size == 0) {
        closeFd(nullptr);
        return Problem(SoundFault::NoSound, QStringLiteral("the file is empty"));
    }
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!file) {
        const SoundProblem problem =
            Problem(sf_error(nullptr) == SF_ERR_MALFORMED_FILE ? SoundFault::Damaged
                                                               : SoundFault::NotASound,
                    QString::fromLocal8Bit(sf_strerror(nullptr)));
        closeFd(nullptr);
        return problem;
    }
    if (info.channels < 1 || info.channels > kMostChannels || info.samplerate <= 0 ||
        info.samplerate > kHighestSampleRate) {
        closeFd(file);
        return Problem(
            SoundFault::NotASound,
            QStringLiteral("%1 channels at %2 Hz").arg(info.channels).arg(info.samplerate));
    }
    if (auto cut = CutShortWave(fd, status.st_size)) {
        closeFd(file);
        return *cut;
    }
    // A length that is not known is given as the largest count.
    std::optional<std::int64_t> declared;
    if (info.frames > 0 && info.frames != SF_COUNT_MAX) {
        declared = info.frames;
    }
    return std::unique_ptr<SoundFile>(
        new SoundFile(fd, file, info.samplerate, info.channels, declared));
}

std::int64_t SoundFile::read(std::span<std::int16_t> out) {
    const auto channels = static_cast<std::size_t>(channels_);
    const std::int64_t longest = static_cast<std::int64_t>(kLongestSoundSeconds) * sampleRate_;
    const std::int64_t wanted = std::min(
        {static_cast<std::int64_t>(out.size() / channels), kChunkFrames, longest - framesRead_});
    if (wanted <= 0) {
        return 0;
    }
    // Read as float, which libsndfile scales to -1..1 from every integer encoding and leaves as
    // it is from a float file; short would turn float samples into their integer parts.
    const sf_count_t got = sf_readf_float(file_, chunk_.data(), wanted);
    if (got <= 0) {
        return 0;
    }
    const auto values = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(got) * channels);
    std::transform(chunk_.begin(), chunk_.begin() + values, out.begin(), ToSample);
    framesRead_ += got;
    return got;
}

std::optional<SoundProblem> SoundFile::problem() const {
    if (sf_error(file_) != SF_ERR_NO_ERROR) {
        return Problem(SoundFault::Damaged, QString::fromLocal8Bit(sf_strerror(file_)));
    }
    return std::nullopt;
}

bool SoundFile::rewind() {
    if (sf_seek(file_, 0, SEEK_SET) != 0) {
        return false;
    }
    framesRead_ = 0;
    return true;
}

std::optional<SoundProblem> ReadThrough(SoundFile& file, const std::atomic<bool>& cancelled) {
    std::vector<std::int16_t> stretch(static_cast<std::size_t>(kChunkFrames) *
                                      static_cast<std::size_t>(file.channels()));
    std::int64_t frames = 0;
    for (std::int64_t read = 1; read > 0; frames += read) {
        if (cancelled) {
            return Problem(SoundFault::Damaged, QStringLiteral("decoding was cancelled"));
        }
        read = file.read(stretch);
    }
    if (auto problem = file.problem()) {
        return problem;
    }
    if (frames == 0) {
        return Problem(SoundFault::NoSound, QStringLiteral("no samples in the file"));
    }
    const std::int64_t longest =
        static_cast<std::int64_t>(kLongestSoundSeconds) * file.sampleRate();
    if (const auto declared = file.declaredFrames();
        declared && frames<longest&& * declared> frames) {
        return Problem(SoundFault::Damaged,
                       QStringLiteral("cut short: %1 of %2 frames").arg(frames).arg(*declared));
    }
    if (!file.rewind()) {
        return Problem(SoundFault::Damaged, QStringLiteral("cannot go back to the start"));
    }
    return std::nullopt;
}

SoundFile::Opened OpenAndReadThrough(const QString& path, const std::atomic<bool>& cancelled) {
    SoundFile::Opened opened = SoundFile::open(path);
    if (auto* file = std::get_if<std::unique_ptr<SoundFile>>(&opened)) {
        if (auto problem = ReadThrough(**file, cancelled)) {
            return *problem;
        }
    }
    return opened;
}

} // namespace platform

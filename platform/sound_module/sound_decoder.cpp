// SPDX-License-Identifier: MIT
#include "platform/sound_module/sound_decoder.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr sf_count_t kChunkFrames = 4096;
constexpr int kMostChannels = 8;

// Closes the descriptor and the decoder however decoding ends.
class OpenSoundFile {
  public:
    // Takes over the descriptor, which the destructor closes whether or not open() was called or
    // worked.
    explicit OpenSoundFile(int fd) : fd_(fd) {}
    ~OpenSoundFile() {
        if (file_) {
            sf_close(file_);
        }
        close(fd_);
    }
    OpenSoundFile(const OpenSoundFile&) = delete;
    OpenSoundFile& operator=(const OpenSoundFile&) = delete;

    bool open(SF_INFO& info) {
        // SF_FALSE leaves the descriptor open when the decoder is closed, so it is closed just
        // once, by the destructor.
        file_ = sf_open_fd(fd_, SFM_READ, &info, SF_FALSE);
        return file_ != nullptr;
    }
    SNDFILE* get() const { return file_; }

  private:
    int fd_;
    SNDFILE* file_ = nullptr;
};

std::int16_t ToSample(float value) {
    // Float files may go beyond -1..1, and without the clamp such values would not fit 16 bits. So
    // 1.0 and 1.5 both give 32767, -1.0 gives -32767 and 0.5 gives 16384.
    return static_cast<std::int16_t>(std::lrint(std::clamp(value, -1.0F, 1.0F) * 32767.0F));
}

SoundProblem Problem(SoundFault fault, const QString& detail) {
    return {fault, detail};
}

} // namespace

DecodeResult DecodeSoundFile(const QString& path, const std::atomic<bool>& cancelled) {
    const int fd =
        open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, as later calls may change errno.
        const int error = errno;
        return Problem(error == ENOENT ? SoundFault::NotARegularFile : SoundFault::Unreadable,
                       QString::fromLocal8Bit(std::strerror(error)));
    }
    OpenSoundFile file(fd);
    struct stat status {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file that is
    // read even if the path is replaced meanwhile.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return Problem(SoundFault::NotARegularFile, QStringLiteral("not a regular file"));
    }
    if (status.st_size == 0) {
        return Problem(SoundFault::NoSound, QStringLiteral("the file is empty"));
    }
    SF_INFO info{};
    if (!file.open(info)) {
        // A failed open leaves no handle to ask, so the error is fetched with a null one.
        return Problem(sf_error(nullptr) == SF_ERR_MALFORMED_FILE ? SoundFault::Damaged
                                                                  : SoundFault::NotASound,
                       QString::fromLocal8Bit(sf_strerror(nullptr)));
    }
    if (info.channels < 1 || info.channels > kMostChannels || info.samplerate <= 0) {
        return Problem(
            SoundFault::NotASound,
            QStringLiteral("%1 channels at %2 Hz").arg(info.channels).arg(info.samplerate));
    }
    DecodedSound sound;
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    const auto channels = static_cast<std::size_t>(info.channels);
    // The limit counted in frames: 600 s at 44100 Hz are 26,460,000.
    const sf_count_t longest = static_cast<sf_count_t>(kLongestSoundSeconds) * info.samplerate;
    // A length that is not known is given as the largest count.
    const bool lengthKnown = info.frames > 0 && info.frames != SF_COUNT_MAX;
    if (lengthKnown) {
        // Capped by the limit, so a huge length claimed in the header does not reserve more than
        // can be decoded.
        sound.samples.reserve(static_cast<std::size_t>(std::min(info.frames, longest)) * channels);
    }
    // Read as float, which libsndfile scales to -1..1 from every integer encoding and leaves as
    // it is from a float file; short would turn float samples into their integer parts.
    std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames) * channels);
    sf_count_t frames = 0;
    while (frames < longest) {
        // Looked at once per chunk, so cancelling takes effect after at most 4096 more frames.
        if (cancelled) {
            return Problem(SoundFault::Damaged, QStringLiteral("decoding was cancelled"));
        }
        const sf_count_t read =
            sf_readf_float(file.get(), chunk.data(), std::min(kChunkFrames, longest - frames));
        // Both the end of the file and an error land here; the checks after the loop tell them
        // apart.
        if (read <= 0) {
            break;
        }
        const auto values =
            static_cast<std::ptrdiff_t>(read) * static_cast<std::ptrdiff_t>(channels);
        std::transform(chunk.begin(), chunk.begin() + values, std::back_inserter(sound.samples),
                       ToSample);
        frames += read;
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        return Problem(SoundFault::Damaged, QString::fromLocal8Bit(sf_strerror(file.get())));
    }
    if (frames == 0) {
        return Problem(SoundFault::NoSound, QStringLiteral("no samples in the file"));
    }
    // A header that promises 100000 frames where only 60000 decode means a cut file. Stopping at
    // the limit is no damage, as frames then equals longest.
    if (lengthKnown && frames < longest && info.frames > frames) {
        return Problem(SoundFault::Damaged,
                       QStringLiteral("cut short: %1 of %2 frames").arg(frames).arg(info.frames));
    }
    return sound;
}

} // namespace platform

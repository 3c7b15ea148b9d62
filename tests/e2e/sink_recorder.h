// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace e2e {

// Records what the test PulseAudio server's default sink plays, from its monitor.
class SinkRecorder {
  public:
    // The length in seconds of the stretches that tell a sound or a silence.
    static constexpr double kStretch = 0.2;

    SinkRecorder();
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // Starts recording and waits until the first samples have arrived; false when none came.
    [[nodiscard]] bool start();
    void stop();
    // The RMS amplitude (0 to 1) of a stretch of the recording, in seconds from its start;
    // a negative value when it could not be measured.
    double rms(double startSeconds, double lengthSeconds) const;
    // The rough frequency in hertz of a stretch (sox's count of zero crossings), negative when
    // it could not be measured.
    double frequency(double startSeconds, double lengthSeconds) const;
    // How many seconds have been recorded so far.
    double seconds() const;
    // The recording time from which the sink plays a stretch louder than the RMS amplitude (where
    // that sound began), or one quieter than it, not before the given time: waited for as the
    // recording goes on; nothing when it did not come. The stretches looked at are those just
    // recorded, kStretch seconds long unless a length is given.
    std::optional<double> waitForSound(double loudness, double notBefore = 0) const;
    std::optional<double> waitForSilence(double quietness, double notBefore = 0,
                                         double length = kStretch) const;
    // The start of the first stretch just recorded that passes, as above.
    std::optional<double> waitForStretch(const std::function<bool(double start)>& passes,
                                         double notBefore, double length = kStretch) const;
    // Waits until the recording reaches the time; false when it did not.
    [[nodiscard]] bool recordUntil(double second) const;

  private:
    double stat(const char* name, double startSeconds, double lengthSeconds,
                const QStringList& effects = {}) const;

    QTemporaryDir dir_;
    QProcess recorder_;
};

// Makes a WAV file of a plain tone with sox.
bool makeToneWav(const QString& path, int hertz, double seconds);

} // namespace e2e

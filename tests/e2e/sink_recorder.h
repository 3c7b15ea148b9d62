// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace e2e {

// Records what the test PulseAudio server's default sink plays, from its monitor.
class SinkRecorder {
  public:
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

  private:
    double stat(const char* name, double startSeconds, double lengthSeconds,
                const QStringList& effects = {}) const;

    QTemporaryDir dir_;
    QProcess recorder_;
};

// Makes a WAV file of a plain tone with sox.
bool makeToneWav(const QString& path, int hertz, double seconds);

} // namespace e2e

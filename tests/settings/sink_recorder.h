#pragma once

#include <QByteArray>
#include <QProcess>

namespace tests {

// Records what the default PulseAudio sink plays, as raw 16-bit stereo samples at 44100 Hz (raw,
// because a killed recorder leaves a WAV header that does not match its data).
class SinkRecorder {
  public:
    SinkRecorder();
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // True when a sound server is there to record from.
    static bool available();
    bool start();
    // Stops recording and returns the RMS of all samples, 0 to 1.
    double stopAndMeasure();

  private:
    QProcess recorder_;
    QByteArray samples_;
};

} // namespace tests

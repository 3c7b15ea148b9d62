// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services.h"
#include "queloclock/show/live_trace.h"
#include "queloclock/show/stage.h"
#include "queloclock/show/stage_back_buffer.h"
#include "queloclock/show/stage_presenter.h"
#include "queloclock/show/stage_state.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

namespace quelo {

// Every frame of the stage stays on the screen at least this long, so that the shows run at the
// same pace on any machine; its drawing time counts towards it.
inline constexpr std::chrono::microseconds kMinFrameInterval{16667};
// How long the stage shows the bare photograph before the iris starts.
inline constexpr std::chrono::milliseconds kStageStartDelay{100};

// The stage Quelo_Ac: a borderless, topmost window over the whole screen. Opening it photographs
// the screen (the clock ticking on while a desktop takes the photograph; the clipboard is never
// touched), covers the screen with the photograph, and shortly after runs the dispatcher: the iris
// onto the clock, the opening effect, the show of the hour. The show is a task the main loop
// resumes after each frame's hold, so the clock ticks on meanwhile and a mouse press stops the show
// at its next checkpoint. It closes itself afterwards.
class StageWindow final : public QWidget, private FramePace {
    Q_OBJECT

  public:
    explicit StageWindow(platform::Services services);
    ~StageWindow() override;

    // Returns at once; the show runs from the event loop. While the stage is open (from the
    // photograph on) this only brings it to the front.
    void open(const StageInput& input);
    bool isOpen() const { return buffer_ != nullptr || (opening_ && !opening_->done()); }
    // Ends the show at its next checkpoint, as a click on the stage does.
    void stopShow();

    // The stage as it would reach the screen now (for tests): back buffer and photograph.
    QImage currentPicture() const;

    // With a file, every show played appends to it the show tracer's options that replay it and
    // its frames; empty: no trace.
    void setTraceFile(const QString& path) { traceFile_ = path; }

  signals:
    void closed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    struct Show;

    // Photographs the monitor, then covers it with the photograph and starts Timer1.
    platform::Task coverWithPhotograph(QRect monitor,
                                       std::array<platform::Raster, kBallCount + 1> sprites);
    void runDispatcher();
    void showEnded();
    void showFrame(const QRegion& changed);
    std::chrono::milliseconds holdFrame() override;
    void frameHeld() override;

    platform::Services services_;
    QString traceFile_;
    StageInput input_;
    QTime openedAt_;
    // The frame a press set StopShow at (0: before the first recorded frame).
    std::optional<int> stopFrame_;
    StageGeometry geometry_;
    StageState state_;
    // Before the buffer, whose pixels may live in the presenter's memory.
    std::unique_ptr<StagePresenter> presenter_;
    std::unique_ptr<StageBackBuffer> buffer_;
    // After the buffer it draws on, so that a show still playing ends before the buffer goes.
    std::unique_ptr<Show> show_;
    QTimer timer1_;
    QElapsedTimer frameClock_;
    // Last, so that a photograph still awaited is given up before anything it would set up goes.
    std::optional<platform::Task> opening_;
};

} // namespace quelo

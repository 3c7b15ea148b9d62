// SPDX-License-Identifier: MIT
#pragma once

#include "platform/direct_window_image.h"
#include "queloclock/show/stage_back_buffer.h"

#include <QImage>
#include <QRegion>
#include <QSize>

class QWidget;

namespace quelo {

// Brings the frames of a stage back buffer onto a widget whose paint event paints the buffer.
// While the back buffer is all the stage shows and lives in memory shared with the display
// server, a frame goes from there onto the window without a repaint; otherwise, and wherever
// that cannot be had, the widget repaints what changed.
class StagePresenter {
  public:
    // Best made once the widget shows: frames go to the native window it has then.
    StagePresenter(QWidget& widget, QSize size);

    // The memory to give the back buffer of the size; null where frames cannot go direct. It
    // must not outlive the presenter.
    QImage backBufferMemory() const { return direct_.image(); }
    void present(const StageBackBuffer& buffer, const QRegion& changed);
    // Call before the next frame is drawn: the server may still be reading the last one.
    void beforeDrawing() { direct_.waitUntilRead(); }

  private:
    QWidget& widget_;
    platform::DirectWindowImage direct_;
};

} // namespace quelo

// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QSize>

class QWidget;
class QWindow;
struct xcb_connection_t;

namespace platform {

// An image in memory shared with the display server, whose areas go onto a widget's native
// window straight from there: no repaint of the widget, no copy of the pixels by the program. On
// X a MIT-SHM segment put with ShmPutImage on the toolkit's own connection. Where that cannot be
// had (another platform, a display on another machine, no shared memory, a window that does not
// take 32-bit RGB pixels, a window of more device pixels than pixels) it is inactive and the
// widget paints as usual.
//
// What is put bypasses the toolkit's copy of the window, so an exposed window is repainted whole
// through the widget's paint event rather than shown from that stale copy.
class DirectWindowImage final : public QObject {
  public:
    // On X, creates the widget's native window if it has none.
    DirectWindowImage(QWidget& host, QSize size);
    ~DirectWindowImage() override;
    DirectWindowImage(const DirectWindowImage&) = delete;
    DirectWindowImage& operator=(const DirectWindowImage&) = delete;

    bool active() const { return memory_ != nullptr; }
    // The shared memory as an RGB32 image of the size, valid while this object lives; null when
    // inactive. Draw into it only after waitUntilRead() once something was put.
    QImage image() const;
    // Puts the areas of the drawn image onto the window at the same places and sends them at
    // once, without waiting. False, with nothing put, when inactive or when drawn does not hold
    // the shared memory (a copy of it, say).
    bool put(const QImage& drawn, const QRegion& areas);
    // Returns once the server has read everything put, so that the memory may be drawn into
    // again: the answer to a request sent behind the last put, usually there already.
    void waitUntilRead();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void release();

    QPointer<QWidget> host_;
    QPointer<QWindow> handle_;
    xcb_connection_t* connection_ = nullptr;
    quint32 window_ = 0;
    quint32 gc_ = 0;
    quint32 segment_ = 0;
    quint8 depth_ = 0;
    QSize size_;
    uchar* memory_ = nullptr;
    qsizetype bytes_ = 0;
    bool readPending_ = false;
    unsigned int readRequest_ = 0;
    bool windowStale_ = false; // the toolkit's copy of the window lacks what was put
};

} // namespace platform

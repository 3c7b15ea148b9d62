// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;
struct xcb_connection_t;

namespace platform {

// A rectangle of a widget whose picture the display server keeps and shows by itself: on X a
// child window of the widget's native window with the picture as its background, so that a new
// picture is one upload with no answer waited for and no repaint of the widget. Mouse events
// and the pointer shape are the widget's. Where that cannot be had the pane is inactive and the
// widget paints the picture itself.
class PicturePane final : public QObject {
    Q_OBJECT

  public:
    // Creates the widget's native window.
    PicturePane(QWidget& host, QRect rect);
    ~PicturePane() override;
    PicturePane(const PicturePane&) = delete;
    PicturePane& operator=(const PicturePane&) = delete;

    bool active() const { return window_ != 0; }
    // Shows the picture, cut to the pane's size; it goes out with everything else asked in this
    // turn of the event loop.
    void show(const QImage& picture);
    // Sends what was shown at once, without waiting for the turn of the event loop to end.
    void send();

  private:
    xcb_connection_t* connection_ = nullptr;
    quint32 window_ = 0;
    quint32 gc_ = 0;
    quint8 depth_ = 0;
    QRect rect_;
    QTimer flushTimer_;
};

} // namespace platform

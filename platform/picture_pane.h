// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <map>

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
    // Shows a picture that differs from the one show() last showed only within the changed
    // pixels: the server copies the rest, and only the changed pixels are sent. After a kept
    // picture, or with none shown yet, it shows the whole picture.
    void showChanged(const QImage& picture, const QRegion& changed);
    // For pictures shown again and again: the server keeps each under the caller's key, and
    // showing a kept one sends no pixels. False when none is kept under the key.
    bool showKept(quint64 key);
    // Shows the picture and keeps it under the key.
    void keep(quint64 key, const QImage& picture);
    // Sends what was shown at once, without waiting for the turn of the event loop to end.
    void send();

    // A bound on the pictures the server keeps for the pane.
    static constexpr std::size_t kMostKept = 512;

  private:
    quint32 upload(const QImage& picture) const;
    quint32 newPixmap() const;
    void showPixmap(quint32 pixmap);
    // Shows a pixmap of its own and frees the one it showed before, if any.
    void showOwn(quint32 pixmap);
    void forgetShown();
    void forgetKept();

    xcb_connection_t* connection_ = nullptr;
    quint32 window_ = 0;
    quint32 gc_ = 0;
    quint8 depth_ = 0;
    QRect rect_;
    bool unsent_ = false;
    // The pixmap show() or showChanged() showed last, while it is the background.
    quint32 shown_ = 0;
    std::map<quint64, quint32> kept_; // pixmaps by the caller's keys
};

} // namespace platform

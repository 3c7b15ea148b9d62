// SPDX-License-Identifier: MIT
#include "platform/picture_pane.h"
#include "tests/support/wait.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A window that paints itself grey and counts its paints.
class GreyWindow final : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0x80, 0x80, 0x80));
        ++paints;
    }
};

QRgb ScreenPixel(QPoint at) {
    return QGuiApplication::primaryScreen()
               ->grabWindow(0, at.x(), at.y(), 1, 1)
               .toImage()
               .pixel(0, 0) &
           0xFFFFFF;
}

QImage Filled(QSize size, QRgb colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

TEST(PicturePaneOnX, ShowsEachPictureWithoutRepaintingTheWidgetAndKeepsItWhenUncovered) {
    GreyWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 60, 60);
    const QRect rect(10, 20, 30, 20);
    platform::PicturePane pane(window, rect);
    ASSERT_TRUE(pane.active()) << "the pane needs X";
    pane.show(Filled(rect.size(), 0xC02040));
    window.show();
    const QPoint inPane = window.geometry().topLeft() + rect.center();
    const QPoint outside = window.geometry().topLeft() + QPoint(5, 5);
    ASSERT_TRUE(tests::waitUntil(
        [&] { return ScreenPixel(inPane) == 0xC02040u && ScreenPixel(outside) == 0x808080u; }));

    const int paints = window.paints;
    pane.show(Filled(rect.size(), 0x10A030));
    pane.send();
    EXPECT_TRUE(tests::waitUntil([&] { return ScreenPixel(inPane) == 0x10A030u; }));
    EXPECT_EQ(window.paints, paints) << "a new picture repainted the widget";

    QRasterWindow cover;
    cover.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cover.setGeometry(window.geometry());
    cover.show();
    ASSERT_TRUE(tests::waitUntil([&] { return ScreenPixel(inPane) != 0x10A030u; }));
    cover.hide();
    EXPECT_TRUE(tests::waitUntil([&] { return ScreenPixel(inPane) == 0x10A030u; }))
        << "the picture did not come back";
}

} // namespace

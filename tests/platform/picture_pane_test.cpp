// SPDX-License-Identifier: MIT
#include "platform/picture_pane.h"
#include "tests/support/wait.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;

// A window that paints itself grey and counts its paints.
class GreyWindow final : public QWidget {
  public:
    // Read by the test to tell a repaint of the widget from a picture that the pane shows by
    // itself.
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0x80, 0x80, 0x80));
        ++paints;
    }
};

QRgb ScreenPixel(QPoint at) {
    // Window 0 stands for the whole screen, so the point is in screen coordinates and shows
    // whatever lies on top there.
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

// A frameless grey window on the screen with a picture pane in it.
class PicturePaneOnX : public ::testing::Test {
  protected:
    PicturePaneOnX() {
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setGeometry(100, 100, 60, 60);
        pane.emplace(window, rect);
    }

    GreyWindow window;
    const QRect rect{10, 20, 30, 20};
    std::optional<platform::PicturePane> pane;
};

TEST_F(PicturePaneOnX, ShowsEachPictureWithoutRepaintingTheWidgetAndKeepsItWhenUncovered) {
    ASSERT_TRUE(pane->active()) << "the pane needs X";
    pane->show(Filled(rect.size(), 0xC02040));
    window.show();
    const QPoint inPane = window.geometry().topLeft() + rect.center();
    const QPoint outside = window.geometry().topLeft() + QPoint(5, 5);
    ASSERT_TRUE(tests::waitUntil(
        [&] { return ScreenPixel(inPane) == 0xC02040u && ScreenPixel(outside) == 0x808080u; }));

    const int paints = window.paints;
    pane->show(Filled(rect.size(), 0x10A030));
    pane->send();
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

// The pane's pixels on the screen, each as 0xRRGGBB.
QImage PaneOnScreen(const QWidget& window, QRect rect) {
    const QRect onScreen = rect.translated(window.geometry().topLeft());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage WithSquare(QImage picture, QRect square, QRgb colour) {
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x) {
            picture.setPixel(x, y, colour);
        }
    }
    return picture;
}

// A changed picture sends only its changed pixels and the server keeps the rest from the one
// shown before: what the screen shows must be the whole new picture, step after step, and after a
// kept picture (which is not the one shown before) the whole picture is sent.
TEST_F(PicturePaneOnX, ChangedPicturesShowWholeWhereOnlyTheirChangesWereSent) {
    ASSERT_TRUE(pane->active()) << "the pane needs X";
    window.show();

    const QImage red = Filled(rect.size(), 0xC02040);
    const QImage green = WithSquare(red, QRect(2, 3, 5, 4), 0x10A030);
    const QImage blue = WithSquare(green, QRect(20, 12, 6, 6), 0x2040C0);
    const QImage yellow = Filled(rect.size(), 0xE0E020);
    const QImage marked = WithSquare(Filled(rect.size(), 0x404040), QRect(0, 0, 3, 3), 0xFFFFFF);
    struct Step {
        const char* name;
        std::optional<quint64> keep; // shows the picture as a kept one
        const QImage* picture;
        QRegion changed;
    };
    const Step steps[] = {
        {"the first picture, with nothing shown before", {}, &red, QRegion(0, 0, 1, 1)},
        {"a square changed", {}, &green, QRegion(2, 3, 5, 4)},
        {"another square, the first kept", {}, &blue, QRegion(20, 12, 6, 6)},
        {"nothing changed", {}, &blue, QRegion()},
        {"a kept picture", 7, &yellow, QRegion()},
        {"a change after the kept picture", {}, &marked, QRegion(0, 0, 3, 3)},
    };
    for (const Step& step : steps) {
        if (step.keep) {
            pane->keep(*step.keep, *step.picture);
        } else {
            pane->showChanged(*step.picture, step.changed);
        }
        pane->send();
        EXPECT_TRUE(tests::waitUntil([&] { return PaneOnScreen(window, rect) == *step.picture; }))
            << step.name;
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#include "platform/ball_window_system.h"
#include "tests/e2e/x_display.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QRasterWindow>
#include <gtest/gtest.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Runs the same tests against two ways of putting small ball windows on an X screen, one opened as
// Qt and one as Xcb. The fixture opens the system under test and a separate view of the display,
// so what a ball claims about itself is checked against the pixels, window properties and pointer
// that X reports. Mouse input comes from xdotool and returns through the ball's signals. Since
// windows and events arrive asynchronously, the tests poll for up to three seconds before they
// judge a result.
struct System {
    const char* name;
    std::unique_ptr<platform::BallWindowSystem> (*open)();
};

// The name is more than a label: it becomes the suffix of the test names and selects the branch of
// window properties that is checked further down.
const System kSystems[] = {{"Qt", &platform::OpenQtBallWindows},
                           {"Xcb", &platform::OpenXcbBallWindows}};

// qRgb sets the alpha byte to 0xFF, so this constant is masked with 0xFFFFFF wherever it is
// compared with a ScreenPixel.
constexpr QRgb kBall = qRgb(0xC0, 0x20, 0x40);

// Fills the whole 25 x 25 square, corners included. The roundness seen on the screen therefore has
// to come from the ball window and not from this picture.
QImage Disc(QRgb colour) {
    QImage picture(25, 25, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// What the screen shows at a point: where the ball's shape leaves it, the root's black.
QRgb ScreenPixel(const e2e::XDisplay& x, QPoint at) {
    return x.grab(QRect(at, QSize(1, 1))).pixel(0, 0) & 0xFFFFFF;
}

class EachBallWindowSystem : public testing::TestWithParam<System> {
  protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use x and
        // system without checking them again.
        ASSERT_TRUE(x.isOpen());
        system = GetParam().open();
        ASSERT_TRUE(system) << GetParam().name << " ball windows cannot be had here";
    }

    // A ball showing the disc at the place, on the screen.
    std::unique_ptr<platform::BallSurface> shownBall(platform::BallInput input, QPoint at) {
        auto ball = system->createBall(input);
        ball->setPicture(Disc(kBall));
        ball->moveTo(at);
        ball->show();
        EXPECT_TRUE(tests::waitUntil([&] {
            return ScreenPixel(x, at + QPoint(12, 12)) == (kBall & 0xFFFFFF);
        })) << "the ball does not show at its place";
        return ball;
    }

    // Declared before system and so destroyed after it.
    e2e::XDisplay x;
    std::unique_ptr<platform::BallWindowSystem> system;
};

INSTANTIATE_TEST_SUITE_P(Both, EachBallWindowSystem, testing::ValuesIn(kSystems),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(EachBallWindowSystem, ShowsARoundPictureWhereItIsMovedAndKeepsItWhenUncovered) {
    const QPoint at(100, 100);
    auto ball = shownBall(platform::BallInput::None, at);
    EXPECT_EQ(ball->geometry(), QRect(at, QSize(25, 25)));
    EXPECT_EQ(ScreenPixel(x, at), 0u) << "the corner lies outside the round shape";
    EXPECT_EQ(ScreenPixel(x, at + QPoint(12, 0)), kBall & 0xFFFFFF);

    // A new picture and a move.
    ball->setPicture(Disc(qRgb(0x10, 0x90, 0x30)));
    ball->moveTo({300, 200});
    EXPECT_TRUE(tests::waitUntil([&] {
        return ScreenPixel(x, {312, 212}) == 0x109030u && ScreenPixel(x, {112, 112}) == 0;
    })) << "the new picture does not show at the new place";

    // Another window covers it and goes away: the ball shows again by itself.
    QRasterWindow cover;
    cover.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cover.setGeometry(280, 180, 80, 80);
    cover.show();
    ASSERT_TRUE(tests::waitUntil([&] {
        return ScreenPixel(x, {312, 212}) != 0x109030u;
    })) << "the cover did not show";
    cover.hide();
    EXPECT_TRUE(tests::waitUntil([&] {
        return ScreenPixel(x, {312, 212}) == 0x109030u;
    })) << "the ball did not come back";

    ball->hide();
    EXPECT_FALSE(ball->isVisible());
    EXPECT_TRUE(tests::waitUntil([&] { return ScreenPixel(x, {312, 212}) == 0; }));
}

// A hand ball's numbers come round again and again: each picture shows as it is now, whether it
// was shown before, changed in place since, or came after one of another size.
TEST_P(EachBallWindowSystem, ShowsEachPictureAsItIsNowWhenPicturesComeRound) {
    const QPoint at(600, 100);
    auto ball = shownBall(platform::BallInput::None, at);
    const auto expectShown = [&](const char* what, QRgb colour, int side) {
        const QPoint centre = at + QPoint(side / 2, side / 2);
        EXPECT_TRUE(tests::waitUntil([&] {
            return ball->size() == QSize(side, side) &&
                   ScreenPixel(x, centre) == (colour & 0xFFFFFF);
        })) << what;
    };
    constexpr QRgb kRed = qRgb(0xE0, 0x10, 0x10);
    constexpr QRgb kGreen = qRgb(0x10, 0xE0, 0x10);
    constexpr QRgb kBlue = qRgb(0x10, 0x10, 0xE0);
    QImage red = Disc(kRed);
    const QImage green = Disc(kGreen);

    ball->setPicture(red);
    expectShown("the first picture", kRed, 25);
    ball->setPicture(green);
    expectShown("the second picture", kGreen, 25);
    ball->setPicture(red);
    expectShown("the first picture again", kRed, 25);
    red.fill(kBlue);
    ball->setPicture(red);
    expectShown("the first picture changed in place", kBlue, 25);
    ball->setPicture(green);
    expectShown("the second picture again", kGreen, 25);
    QImage large(40, 40, QImage::Format_RGB32);
    large.fill(kRed);
    ball->setPicture(large);
    expectShown("a larger picture", kRed, 40);
    ball->setPicture(green);
    expectShown("the second picture after the larger one", kGreen, 25);
}

TEST_P(EachBallWindowSystem, ReportsPressesDragsAndReleasesWithScreenPlaces) {
    auto ball = shownBall(platform::BallInput::ButtonsAndDrag, {200, 150});
    struct Seen {
        char what;
        Qt::MouseButton button;
        QPoint at;
    };
    std::vector<Seen> seen;
    QObject::connect(ball.get(), &platform::BallSurface::pressed,
                     [&](Qt::MouseButton b, QPoint at) {
                         seen.push_back({'p', b, at});
                     });
    QObject::connect(ball.get(), &platform::BallSurface::moved, [&](QPoint at) {
        seen.push_back({'m', Qt::NoButton, at});
    });
    QObject::connect(ball.get(), &platform::BallSurface::released,
                     [&](Qt::MouseButton b, QPoint at) {
                         seen.push_back({'r', b, at});
                     });

    ASSERT_TRUE(e2e::xdotool({"mousemove", "212", "162", "mousedown", "1", "mousemove", "240",
                              "170", "mouseup", "1", "mousemove", "212", "162", "click", "3"}));
    ASSERT_TRUE(tests::waitUntil([&] { return seen.size() >= 5; })) << seen.size();
    EXPECT_EQ(seen.front().what, 'p');
    EXPECT_EQ(seen.front().button, Qt::LeftButton);
    EXPECT_EQ(seen.front().at, QPoint(212, 162));
    const auto release = std::find_if(seen.begin(), seen.end(), [](const Seen& s) {
        return s.what == 'r' && s.button == Qt::LeftButton;
    });
    ASSERT_NE(release, seen.end());
    EXPECT_EQ(release->at, QPoint(240, 170)) << "the release outside the ball still comes";
    EXPECT_TRUE(std::any_of(seen.begin(), release, [](const Seen& s) {
        return s.what == 'm' && s.at == QPoint(240, 170);
    })) << "no motion to the place the button was let go";
    EXPECT_EQ(seen.back().what, 'r');
    EXPECT_EQ(seen.back().button, Qt::RightButton);
    EXPECT_EQ(seen[seen.size() - 2].what, 'p');
    EXPECT_EQ(seen[seen.size() - 2].button, Qt::RightButton);
}

TEST_P(EachBallWindowSystem, TellsTheDesktopWhoseItIsAndKeepsOutOfTheTaskbar) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgb(0x20, 0x40, 0x80));
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    // The icon is the program's at the time the system is opened.
    system = GetParam().open();
    auto ball = shownBall(platform::BallInput::None, {400, 300});
    std::vector<e2e::TopWindow> windows;
    ASSERT_TRUE(tests::waitUntil([&] {
        windows = x.windowsOf(getpid());
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& w) { return w.geometry == ball->geometry(); });
    })) << "no window of this process at the ball's place";
    const auto window = std::find_if(windows.begin(), windows.end(),
                                     [&](const auto& w) { return w.geometry == ball->geometry(); });
    EXPECT_TRUE(x.atomsOf(window->id, "_NET_WM_WINDOW_TYPE")
                    .contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")));
    if (std::string_view(GetParam().name) == "Xcb") {
        // No window manager looks after it, so none lists it anywhere; where the server can, its
        // corners are transparent for a compositor.
        EXPECT_TRUE(x.overrideRedirect(window->id));
        EXPECT_EQ(x.depthOf(window->id), 32);
        EXPECT_EQ(x.bytesOf(window->id, "WM_CLASS"),
                  QCoreApplication::applicationName().toLocal8Bit() + '\0' +
                      QCoreApplication::applicationName().toLocal8Bit() + '\0');
    } else {
        const QStringList states = x.atomsOf(window->id, "_NET_WM_STATE");
        EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
        EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")));
        EXPECT_EQ(x.cardinalsOf(window->id, "_NET_WM_ICON"), 2u + 16 * 16);
    }
    EXPECT_TRUE(x.shapeContains(window->id, {12, 12}));
    EXPECT_FALSE(x.shapeContains(window->id, {0, 0}));

    ball->setTopMostBand(true);
    EXPECT_TRUE(ball->inTopMostBand());
    ball->setTopMostBand(false);
    EXPECT_FALSE(ball->inTopMostBand());
}

TEST_P(EachBallWindowSystem, HasItsOwnPointerWhereOneIsGiven) {
    auto plain = shownBall(platform::BallInput::None, {100, 400});
    auto pointed = shownBall(platform::BallInput::Buttons, {200, 400});
    QImage pointer(32, 32, QImage::Format_ARGB32_Premultiplied);
    pointer.fill(Qt::transparent);
    QPainter(&pointer).fillRect(1, 1, 10, 10, Qt::white);
    pointed->setPointer(pointer, {1, 1});

    const QRect own(1, 1, 32, 32);
    ASSERT_TRUE(e2e::pointerTo({212, 412}));
    EXPECT_TRUE(tests::waitUntil([&] { return x.pointerShape() == own; }))
        << "the pointer over the ball is not its own";
    ASSERT_TRUE(e2e::pointerTo({112, 412}));
    EXPECT_TRUE(tests::waitUntil([&] { return x.pointerShape() != own; }));
}

TEST_P(EachBallWindowSystem, CountsItsPaintsAndRepaintsWhenAsked) {
    auto ball = shownBall(platform::BallInput::None, {500, 500});
    ASSERT_TRUE(tests::waitUntil([&] { return ball->paintCount() > 0; }));
    const int before = ball->paintCount();
    ball->repaint();
    EXPECT_TRUE(tests::waitUntil([&] { return ball->paintCount() > before; }));
}

} // namespace

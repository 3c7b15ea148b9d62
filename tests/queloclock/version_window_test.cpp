#include "queloclock/face/version_window.h"

#include "platform/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

bool waitFor(const bool& flag, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!flag && timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return flag;
}

class VersionWindowOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<quelo::VersionWindow>(services);
        QObject::connect(window.get(), &quelo::VersionWindow::finished,
                         [this] { finished = true; });
    }

    platform::DesktopServices desktop;
    platform::Services services = desktop.services();
    std::unique_ptr<quelo::VersionWindow> window;
    bool finished = false;
};

TEST_F(VersionWindowOnScreen, CoversTheScreenWithItsPhotographAndEmptiesTheClipboardWhenClicked) {
    EXPECT_EQ(services.clipboard.image().size(), services.screen.sizePx())
        << "the photograph goes by the clipboard";
    window->open();
    EXPECT_EQ(window->geometry(), QRect(QPoint(0, 0), services.screen.sizePx()));
    bool clicked = false;
    QTimer::singleShot(400, window.get(), [&] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &press);
        clicked = true;
    });
    ASSERT_TRUE(waitFor(finished, 5000)) << "a click during the wipe-in closes it";
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(services.clipboard.image().isNull());
}

TEST_F(VersionWindowOnScreen, RunsToItsEndAndClosesByItself) {
    window->open();
    ASSERT_TRUE(waitFor(finished, 15000));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(services.clipboard.image().isNull());
}

} // namespace

// SPDX-License-Identifier: MIT
#include "queloclock/face/version_window.h"

#include "platform/services.h"
#include "tests/platform/clipboard_owner_process.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Runs the version window on the real desktop services, from its construction, which puts a
// photograph of the screen on the clipboard, to its finished signal. The fixture builds the window
// before each test and notes the signal in a flag that the tests wait for while events are
// handled. Whether a click or the end of the animation closes the window, it must be hidden and
// the clipboard empty afterwards. The last test builds its own window, because another process has
// to own the clipboard first.
class VersionWindowOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<quelo::VersionWindow>(services, services.screen.primaryPx());
        QObject::connect(window.get(), &quelo::VersionWindow::finished,
                         [this] { finished = true; });
    }

    platform::DesktopServices desktop;
    // Declared before the window, so that the window is destroyed while the services it was given
    // still exist.
    platform::Services services = desktop.services();
    std::unique_ptr<quelo::VersionWindow> window;
    bool finished = false;
};

TEST_F(VersionWindowOnScreen, CoversTheScreenAndClosesWhenClickedLeavingTheClipboardAlone) {
    QApplication::clipboard()->setText(QStringLiteral("my copied text"));
    window->open();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), QRect(QPoint(0, 0), services.screen.sizePx()));
    bool clicked = false;
    QTimer::singleShot(400, window.get(), [&] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &press);
        clicked = true;
    });
    ASSERT_TRUE(tests::waitUntil([this] { return finished; }))
        << "a click during the wipe-in closes it";
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("my copied text"));
}

TEST_F(VersionWindowOnScreen, RunsToItsEndAndClosesByItself) {
    window->open();
    ASSERT_TRUE(tests::waitUntil([this] { return finished; }));
    EXPECT_FALSE(window->isVisible());
}

// A clipboard owner that never answers: the window, which never asks it, opens at once and plays
// to its end.
TEST(VersionWindowWithASilentClipboard, OpensAtOnceAndRunsToItsEnd) {
    tests::ClipboardOwnerProcess owner("silent");
    ASSERT_TRUE(owner.ready());
    platform::DesktopServices desktop;
    platform::Services services = desktop.services();
    QElapsedTimer opening;
    opening.start();
    quelo::VersionWindow window(services, services.screen.primaryPx());
    window.open();
    // Qt waits five seconds per request on such an owner.
    EXPECT_LT(opening.elapsed(), 2000) << "the window waited on the clipboard";
    bool finished = false;
    QObject::connect(&window, &quelo::VersionWindow::finished, [&finished] { finished = true; });
    ASSERT_TRUE(tests::waitUntil([&finished] { return finished; }));
}

} // namespace

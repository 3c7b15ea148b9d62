// SPDX-License-Identifier: MIT
// A desktop's photograph as its caller waits for it: on a private session bus, with the
// screenshot_peer helper as the desktop's portal.
#include "platform/desktop_screenshots.h"

#include "tests/e2e/private_bus.h"
#include "tests/support/wait.h"

#include <QLoggingCategory>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A portal that takes the request and never answers: the caller's main loop runs on while it
// waits, and at the deadline the photograph ends without a picture.
TEST(DesktopScreenshots, TheMainLoopRunsOnWhileAPhotographIsAwaited) {
    e2e::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
    // Before the program's first use of its session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    e2e::ScreenshotPeer portal(bus, {QStringLiteral("portal"), QStringLiteral("never")});
    ASSERT_TRUE(portal.ready());

    platform::DesktopScreenshots screenshots(false);
    // The deadline is the subject here: short, so that the wait for it is short too.
    platform::BasicTask<QImage> photograph =
        screenshots.take(QRect(0, 0, 64, 48), QRect(0, 0, 64, 48), 300ms);
    bool ended = false;
    const QLoggingCategory log("tests.photograph");
    photograph.start(log, "photograph", [&ended] { ended = true; });
    EXPECT_FALSE(ended) << "the photograph did not wait for the portal";

    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(10);
    ASSERT_TRUE(tests::waitUntil([&ended] { return ended; })) << "the deadline never came";
    EXPECT_GT(ticks, 0) << "the main loop stood still during the wait";
    EXPECT_GE(portal.requests(), 1);
    EXPECT_TRUE(photograph.await_resume().isNull());
}

} // namespace

// SPDX-License-Identifier: MIT
#include "tests/settings/dialog_fixture.h"

#include "platform/window_helpers.h"
#include "queloclock/settings/clock_image_preview.h"

#include <QAbstractButton>
#include <QApplication>
#include <chrono>
#include <gtest/gtest.h>

#include "tests/support/wait.h"

namespace {

// On a real X server the dialog and its preview open, after their animation, centred on the
// screen and in the topmost band; the preview holds the dialog until it is closed.
TEST(SettingsDialogOnX, DialogAndPreviewOpenCentredAndTopmost) {
    tests::DialogFixture fixture;
    quelo::SettingsDialog& dialog = fixture.open(true);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.geometry(), QRect(248, 168, 521, 405));
    EXPECT_TRUE(platform::isInTopMostBand(dialog));

    fixture.click("cmd_image");
    auto* preview = dialog.findChild<quelo::ClockImagePreview*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(tests::waitUntil([&] { return preview->isVisible(); }));
    // 3435 x 3915 twips, centred with the frame allowance: (1024 - 237) / 2, (768 - 288) / 2.
    EXPECT_EQ(preview->geometry(), QRect(394, 240, 229, 261));
    EXPECT_TRUE(platform::isInTopMostBand(*preview));
    EXPECT_EQ(QApplication::activeModalWidget(), preview);
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog.findChild<quelo::ClockImagePreview*>(), nullptr);
    EXPECT_FALSE(fixture.dialogClosed());
}

} // namespace

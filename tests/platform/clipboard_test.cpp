// SPDX-License-Identifier: MIT
#include "platform/clipboard.h"
#include "tests/platform/clipboard_owner_process.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

using ClipboardOwner = tests::ClipboardOwnerProcess;

// The fault is a freeze of five seconds per request, thirteen of them at a full hour; any read
// that comes back within two seconds has not waited on the owner.
constexpr qint64 kFrozenMs = 2000;

// First: once another client has held the clipboard, the X server refuses it to a program whose
// last event is older.
TEST(QtClipboard, ReadsItsOwnPictureBackAndEmpties) {
    platform::QtClipboard clipboard;
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::green);
    clipboard.setImage(shot);
    EXPECT_EQ(clipboard.image().convertToFormat(QImage::Format_RGB32), shot);
    clipboard.clear();
    EXPECT_TRUE(clipboard.image().isNull());
}

TEST(QtClipboard, AnOwnerThatNeverAnswersGivesNoPictureAtOnce) {
    ClipboardOwner owner("silent");
    ASSERT_TRUE(owner.ready());
    platform::QtClipboard clipboard;
    QElapsedTimer reading;
    reading.start();
    EXPECT_TRUE(clipboard.image().isNull());
    EXPECT_LT(reading.elapsed(), kFrozenMs) << "the read waited on the silent owner";

    // As at a full hour: the photograph goes to the clipboard, which the silent owner keeps or
    // takes straight back; what is read is the photograph or nothing, at once.
    QImage shot(32, 32, QImage::Format_RGB32);
    shot.fill(Qt::blue);
    clipboard.setImage(shot);
    QCoreApplication::processEvents();
    reading.restart();
    const QImage back = clipboard.image();
    EXPECT_LT(reading.elapsed(), kFrozenMs) << "the read waited on the silent owner";
    EXPECT_TRUE(back.isNull() || back.convertToFormat(QImage::Format_RGB32) == shot);
}

TEST(QtClipboard, ReadsAPictureThatAnotherProgramServes) {
    ClipboardOwner owner("answer");
    ASSERT_TRUE(owner.ready());
    const QImage image = platform::QtClipboard().image();
    ASSERT_EQ(image.size(), QSize(64, 48));
    EXPECT_EQ(image.pixel(10, 10), QColor(Qt::red).rgb());
}

} // namespace

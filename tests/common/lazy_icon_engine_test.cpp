// SPDX-License-Identifier: MIT
#include "common/lazy_icon_engine.h"
#include "common/program_start.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

QIcon TwoSizeIcon() {
    QIcon icon;
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(side == 16 ? Qt::red : Qt::blue);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Setting an icon makes nothing; the first question makes the pictures once, for every copy, and
// the icon then answers as the one made.
TEST(LazyIcon, MakesItsPicturesOnceOnFirstUse) {
    int made = 0;
    const QIcon lazy(new common::LazyIconEngine([&made] {
        ++made;
        return TwoSizeIcon();
    }));
    QIcon copy = lazy;
    EXPECT_EQ(made, 0);

    EXPECT_FALSE(lazy.isNull());
    EXPECT_EQ(lazy.availableSizes(), TwoSizeIcon().availableSizes());
    EXPECT_EQ(lazy.actualSize(QSize(64, 64)), QSize(32, 32));
    EXPECT_EQ(lazy.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(copy.pixmap(32).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(copy.pixmap(QSize(32, 32), 2.0).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(made, 1);
}

TEST(LazyIcon, MadeEmptyIsNull) {
    const QIcon lazy(new common::LazyIconEngine([] { return QIcon(); }));
    EXPECT_TRUE(lazy.isNull());
    EXPECT_TRUE(lazy.availableSizes().isEmpty());
}

// Both programs' icons hold the pictures built into them, in each of their sizes.
TEST(LazyIcon, ProgramIconsHoldTheirBuiltInPictures) {
    for (const char* name : {"queloclock", "lomarclock"}) {
        const QIcon icon = common::ProgramIcon(QString::fromLatin1(name));
        EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}})) << name;
        for (const int side : {16, 32, 48}) {
            QImageReader reader(QStringLiteral(":/icons/%1/%2.png").arg(name).arg(side), "png");
            const QImage built =
                QPixmap::fromImage(reader.read()).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(built.isNull()) << name << " " << side;
            EXPECT_EQ(icon.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32), built)
                << name << " " << side;
        }
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#include "common/lazy_icon_engine.h"
#include "common/program_start.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <gtest/gtest.h>
#include <utility>

namespace {

QIcon ThreeSizeIcon() {
    QIcon icon;
    for (const auto& [side, colour] :
         {std::pair{16, Qt::red}, std::pair{32, Qt::blue}, std::pair{64, Qt::green}}) {
        QPixmap pixmap(side, side);
        pixmap.fill(colour);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Setting an icon makes nothing; the first question makes the pictures, once for every copy.
TEST(LazyIcon, MakesItsPicturesOnceOnFirstUse) {
    int made = 0;
    const QIcon lazy(new common::LazyIconEngine([&made] {
        ++made;
        return ThreeSizeIcon();
    }));
    QIcon copy = lazy;
    EXPECT_EQ(made, 0);

    EXPECT_FALSE(lazy.isNull());
    EXPECT_EQ(copy.pixmap(32).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(made, 1);
}

// Whatever the size, pixel ratio and mode asked, the pictures are the made icon's: the same
// pixels at the same ratio, never scaled twice.
TEST(LazyIcon, AnswersAsTheIconItMakes) {
    const QIcon lazy(new common::LazyIconEngine(ThreeSizeIcon));
    const QIcon made = ThreeSizeIcon();
    EXPECT_EQ(lazy.availableSizes(), made.availableSizes());
    for (const int side : {12, 16, 24, 32, 48, 100}) {
        EXPECT_EQ(lazy.actualSize(QSize(side, side)), made.actualSize(QSize(side, side))) << side;
        for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
                const QPixmap got = lazy.pixmap(QSize(side, side), ratio, mode);
                const QPixmap wanted = made.pixmap(QSize(side, side), ratio, mode);
                EXPECT_EQ(got.devicePixelRatio(), wanted.devicePixelRatio())
                    << side << " at " << ratio << " mode " << mode;
                EXPECT_EQ(got.toImage(), wanted.toImage())
                    << side << " at " << ratio << " mode " << mode;
            }
        }
    }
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

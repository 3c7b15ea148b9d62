// SPDX-License-Identifier: MIT
#include "common/colour_chooser.h"
#include "queloclock/face/ball_picture.h"
#include "queloclock/settings/chime_editor.h"
#include "queloclock/settings/edited_settings.h"
#include "queloclock/settings/preview_picture.h"
#include "tests/settings/qstring_printer.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

using quelo::ClockSettings;

// A path without a slash gives an empty folder even if it holds a colon, and a slash at the end is
// cut like any other. The root alone keeps its slash: "C:/bell.wav" gives "C:", but "/bell.wav"
// gives "/".
TEST(FolderOf, CutsAtTheLastSlash) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:/Snd/bell.wav", "C:/Snd"},
        {"C:/bell.wav", "C:"},
        {"bell.wav", ""},
        {"/home/me/Snd/bell.wav", "/home/me/Snd"},
        {"/bell.wav", "/"},          // the root, not the working folder
        {"/snd/ring:2.wav", "/snd"}, // a colon is part of a name
        {"snd:bell.wav", ""},
        {"/snd/folder/", "/snd/folder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quelo::FolderOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder))
            << c.path;
    }
}

// Tabs are not blanks here, and a tab at the end also shields what is inside it. Spaces within the
// path stay, and a text of nothing but spaces becomes empty.
TEST(TrimSpaces, RemovesOnlyBlanks) {
    EXPECT_EQ(quelo::TrimSpaces("  /a b/c.wav   "), "/a b/c.wav");
    EXPECT_EQ(quelo::TrimSpaces("\t/c.wav\t"), "\t/c.wav\t");
    EXPECT_EQ(quelo::TrimSpaces("    "), "");
}

// Both ends belong to the range, so 900 stays 900. A value past the top is not clamped to the top:
// 901 falls to 600 and 31 to 20, just as a value that is too small does.
TEST(ScrollStartValue, OutsideTheRangeOpensAtTheLowest) {
    const struct {
        int stored;
        const quelo::ScrollRange& range;
        int expected;
    } cases[] = {
        {800, quelo::kHankeiRange, 800}, {900, quelo::kHankeiRange, 900},
        {599, quelo::kHankeiRange, 600}, {901, quelo::kHankeiRange, 600},
        {19, quelo::kBallSizeRange, 20}, {31, quelo::kBallSizeRange, 20},
        {5, quelo::kLoopRange, 5},       {0, quelo::kLoopRange, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quelo::ScrollStartValue(c.stored, c.range), c.expected) << c.stored;
    }
}

// The colour chooser's sixteen custom colours.
TEST(SystemColours, FollowThePaletteInTheOrderOfTheRoles) {
    // Each role gets three channel values of its own, so a role in the wrong slot or a swap of red
    // and blue breaks a comparison below.
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Text, QColor(4, 5, 6));
    palette.setColor(QPalette::Highlight, QColor(7, 8, 9));
    palette.setColor(QPalette::HighlightedText, QColor(10, 11, 12));
    palette.setColor(QPalette::Button, QColor(13, 14, 15));
    const auto colours = common::SystemColours(palette);
    EXPECT_EQ(colours[5], platform::bgr(1, 2, 3));     // window
    EXPECT_EQ(colours[8], platform::bgr(4, 5, 6));     // window text
    EXPECT_EQ(colours[13], platform::bgr(7, 8, 9));    // highlight
    EXPECT_EQ(colours[14], platform::bgr(10, 11, 12)); // highlighted text
    EXPECT_EQ(colours[15], platform::bgr(13, 14, 15)); // button face
    EXPECT_EQ(colours[2], 0x800000u);                  // active caption: no palette role
}

// The settings as they stand with nothing stored, at 15 twips per pixel.
ClockSettings DefaultChoices() {
    ClockSettings s;
    s.Hankei = 800;
    s.Ball_Size = 25;
    s.M_Color = {0, 0x800000, 0x808000, 0x000080, 0x800080};
    s.M_Color_J = {0, 0xFFFFFF, 0, 0, 0};
    s.Moji = {false, true, true, true, true};
    s.Cut = {false, false, true, true, false};
    s.M_Color_B = 0;
    return s;
}

// The tests change choices_ before they ask for results. geometry() works from the current choices
// at each call, so nothing has to be refreshed after a change.
class PreviewAt154010 : public ::testing::Test {
  protected:
    ClockSettings choices_ = DefaultChoices();
    // The three hands point at different numerals, 3, 8 and 2, and the hour is past noon, so that
    // 15 can be told from 3.
    const QTime time_{15, 40, 10};
    const QFont font_ = QApplication::font();
    quelo::PreviewGeometry geometry() const {
        // At 15 twips per pixel a Hankei of 800 is 53.3 pixels, hence the radius of 53; half of
        // 181 gives the centre of 90.
        return quelo::PreviewGeometryOf(choices_, 15, QSize(181, 181));
    }
};

// Entries 1 to 12 are the numerals, 13 the hour ball, 14 the minute ball and 15 the second ball.
// The hour ball stands exactly at the 3: the 40 minutes do not move it on towards the 4.
TEST_F(PreviewAt154010, PlacesTheHandsAtTheThreeTheEightAndTheTwo) {
    const quelo::PreviewGeometry g = geometry();
    EXPECT_EQ(g.radius, 53);
    EXPECT_EQ(g.centre, QPoint(90, 90));
    const auto places = quelo::PreviewPlaces(choices_, g, time_);
    // Numerals on the ring of 53 pixels round (90, 90), less half a ball (12.5), halves rounded
    // to the even neighbour: 12 at (77.49.., 24.5), 3 at (130.5, 77.5).
    EXPECT_EQ(places[12], QPoint(77, 24));
    EXPECT_EQ(places[3], QPoint(130, 78));
    // Numeral 8 lies 45.9 pixels left of the centre and 26.5 below it: 90 - 45.9 - 12.5 = 31.6
    // gives 32, and 90 + 26.5 - 12.5 = 104.
    EXPECT_EQ(places[8], QPoint(32, 104));
    EXPECT_EQ(places[2], QPoint(123, 51));
    // The hour ball at the 3, one ball inside the ring (28 pixels out): (105.5, 77.49..).
    EXPECT_EQ(places[13], QPoint(106, 77));
    // The minute ball at the 8, one ball outside the ring (78 pixels out): (9.95, 116.50..01).
    EXPECT_EQ(places[14], QPoint(10, 117));
    // The second ball at the 2, on the ring: where numeral 2 stands.
    EXPECT_EQ(places[15], places[2]);
}

TEST_F(PreviewAt154010, TheHandBallsShowTheTimeOfDay) {
    const auto sprites = quelo::PreviewSprites(choices_, time_, font_);
    // The expected pictures use the same choices and font as the sprites, so whole images can be
    // compared whatever font the application has.
    const auto printed = [&](int kind, const char* text) {
        return quelo::HandBallPicture(choices_, kind, text, font_).image();
    };
    EXPECT_EQ(sprites[13].image(), printed(quelo::kHourBall, "15")) << "not 3";
    // If the picture ignored its text, the check above would still pass; this one would not.
    EXPECT_NE(sprites[13].image(), printed(quelo::kHourBall, "3"));
    EXPECT_EQ(sprites[14].image(), printed(quelo::kMinuteBall, "40"));
    EXPECT_EQ(sprites[15].image(), printed(quelo::kSecondBall, "10"));
}

TEST_F(PreviewAt154010, PlainNumeralsWhenTheirNumbersAreOff) {
    choices_.Moji[quelo::kNumerals] = false;
    const auto sprites = quelo::PreviewSprites(choices_, time_, font_);
    const auto plain = quelo::PlainBall(choices_, quelo::kNumerals).image();
    for (std::size_t n = 1; n <= 12; ++n) {
        EXPECT_EQ(sprites[n].image(), plain) << n;
    }
    // The switch belongs to the numerals alone, so the hour ball keeps its number.
    EXPECT_NE(sprites[13].image(), quelo::PlainBall(choices_, quelo::kHourBall).image());
}

TEST_F(PreviewAt154010, TheSecondBallIsLeftOutWhenCut) {
    const QSize drawing(177, 177);
    // Half a ball of 25 pixels, rounded down, leads from the top left corner of numeral 2 to its
    // middle, (135, 63).
    const QPoint centreOfTwo = QPoint(123, 51) + QPoint(12, 12);
    // At 30 seconds the second ball stands at the 6, which leaves numeral 2 uncovered, while the
    // hour and minute balls stay where they are at 15:40:10. This pixel is the reference for both
    // checks below.
    const platform::BgrColour numeralTwo =
        quelo::ComposePreview(choices_, geometry(), QTime(15, 40, 30), drawing, font_)
            .pixel(centreOfTwo.x(), centreOfTwo.y());
    const auto withSecond = quelo::ComposePreview(choices_, geometry(), time_, drawing, font_);
    EXPECT_NE(withSecond.pixel(centreOfTwo.x(), centreOfTwo.y()), numeralTwo)
        << "the second ball is OR-ed onto numeral 2";

    choices_.Cut[quelo::kSecondBall] = true;
    // A ball that is cut has an empty entry, so a place must be tested before it is dereferenced.
    EXPECT_FALSE(quelo::PreviewPlaces(choices_, geometry(), time_)[15]);
    const auto cut = quelo::ComposePreview(choices_, geometry(), time_, drawing, font_);
    EXPECT_EQ(cut.pixel(centreOfTwo.x(), centreOfTwo.y()), numeralTwo);
}

TEST_F(PreviewAt154010, BallsAreOredOntoTheBackground) {
    // The ground has a bit that the numerals' base colour lacks: OR-ing 0x800000 onto 0x400000
    // gives 0xC00000, where plain copying would leave 0x800000.
    choices_.M_Color_B = 0x400000;
    const auto picture = quelo::ComposePreview(choices_, geometry(), time_, QSize(177, 177), font_);
    EXPECT_EQ(picture.pixel(0, 0), 0x400000u);
    // The rim of numeral 6 (base 0x800000) on a 0x400000 ground.
    const auto places = quelo::PreviewPlaces(choices_, geometry(), time_);
    // One pixel below the top edge and halfway across, the point is on the ball but clear of its
    // number.
    const QPoint rim = *places[6] + QPoint(12, 1);
    EXPECT_EQ(picture.pixel(rim.x(), rim.y()) & 0xFF0000u, 0xC00000u);
}

} // namespace

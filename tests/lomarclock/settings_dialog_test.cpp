// SPDX-License-Identifier: MIT
#include "common/colour_chooser.h"
#include "lomarclock/dial_painter.h"
#include "tests/e2e/sink_recorder.h"
#include "tests/lomarclock/app_fixture.h"
#include "tests/support/main_loop.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using lomar::SettingsDialog;
using lomartest::AppFixture;

// Opens the dialog and waits until its opening animation has shown it.
SettingsDialog& OpenDialog(lomar::LomarApp& app) {
    app.openSettingsDialog();
    SettingsDialog& dialog = *app.settingsDialog();
    EXPECT_TRUE(tests::waitUntil([&] { return dialog.isVisible(); }));
    return dialog;
}

// The colour chooser that stands open over the dialog, if any.
QColorDialog* OpenColourChooser(const QWidget& dialog) {
    for (QColorDialog* chooser : dialog.findChildren<QColorDialog*>()) {
        if (chooser->isVisible()) {
            return chooser;
        }
    }
    return nullptr;
}

bool HasPixel(const platform::Raster& r, platform::BgrColour colour) {
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) {
            // The match is exact: a pixel blended at the edge of a line or numeral does not count,
            // so one pixel of the pure colour must be present.
            if (r.pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

TEST(SettingsDialog, NothingStoredShowsTheDefaults) {
    AppFixture f({1, 2, 3}, QTime(3, 0, 0));
    SettingsDialog& dialog = OpenDialog(f.start());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lomar時計の設定"));
    EXPECT_TRUE(dialog.isVisible());
    // QFontInfo tells the family really in use, not the one asked for, so this fails on a machine
    // where the font is not installed.
    EXPECT_EQ(QFontInfo(dialog.font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_TRUE(dialog.shapeOption(1).isChecked());
    EXPECT_EQ(dialog.shapeOption(1).text(), QStringLiteral("真円"));
    EXPECT_FALSE(dialog.shapeOption(2).isChecked());
    EXPECT_FALSE(dialog.shapeOption(3).isChecked());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(dialog.alarmBox(i).isChecked()) << "alarm " << i;
        EXPECT_TRUE(dialog.alarmBox(i).isEnabled()) << "alarm " << i;
        EXPECT_EQ(dialog.hourList(i).currentText(), QStringLiteral("00")) << "alarm " << i;
        EXPECT_EQ(dialog.minuteList(i).currentText(), QStringLiteral("00")) << "alarm " << i;
        EXPECT_EQ(dialog.hourList(i).count(), 24);
        EXPECT_EQ(dialog.minuteList(i).count(), 60);
        EXPECT_EQ(dialog.testButton(i).text(), QString());
    }
    EXPECT_EQ(dialog.minuteList(1).itemText(59), QStringLiteral("59"));
    // The miniature: black, shaded to grey in the middle, white numerals. At 3:00 the hands lie
    // along the middle row and column; two pixels off both, the disc is 37 steps of 6 light.
    const lomar::Miniature& mini = dialog.miniature();
    EXPECT_EQ(mini.dial.pixel(42, 42), 0xDEDEDEu);
    EXPECT_EQ(mini.dial.pixel(0, 0), 0x000000u);
    EXPECT_TRUE(HasPixel(mini.dial, 0xFFFFFF));
    EXPECT_EQ(mini.pendulum.pixel(0, 0), 0x000000u);
}

TEST(SettingsDialog, TheWholeWindowFrameIncludedIsCentredOnTheScreen) {
    AppFixture f;
    SettingsDialog& dialog = OpenDialog(f.start());
    // The panel of 441 x 285 pixels and a margin of 15 make the client area; the frame adds
    // 8 pixels across and 27 down, so the whole window is 464 x 312.
    EXPECT_EQ(dialog.size(), QSize(456, 285));
    // The size comes from the fixture's screen, so the expected place follows if that screen
    // changes.
    const QSize screen = f.screen.sizePx();
    const auto centred = [](int screenPx, int windowPx) {
        // Works in twips at 15 per pixel, and half a pixel goes to the even neighbour. A width of
        // 1024 would give (15360 - 6960) / 2 / 15 = 280; with an odd 901 pixels to spare, 450.5
        // becomes 450.
        return static_cast<int>(std::nearbyint((screenPx * 15 - windowPx * 15) / 2.0 / 15));
    };
    EXPECT_EQ(dialog.pos(), QPoint(centred(screen.width(), 464), centred(screen.height(), 312)));
    dialog.close();
}

TEST(SettingsDialog, AStoredShapeOutsideTheTableDrawsNoMiniatureUntilAShapeIsPicked) {
    for (const char* stored : {" 0", " 4", "-1"}) {
        // A new fixture for each text, so that no choice from the round before is left in the app
        // or its file.
        AppFixture f;
        f.storeText("Shape", stored);
        SettingsDialog& dialog = OpenDialog(f.start());
        for (int shape = 1; shape <= 3; ++shape) {
            EXPECT_FALSE(dialog.shapeOption(shape).isChecked()) << stored << ", option " << shape;
        }
        // The clock draws such a shape as the circle, but the dialog leaves its miniature undrawn,
        // so its rasters are looked at only after an option is clicked.
        EXPECT_FALSE(dialog.miniatureDrawn()) << stored;
        dialog.shapeOption(2).click();
        EXPECT_TRUE(dialog.miniatureDrawn()) << stored;
        EXPECT_EQ(dialog.choices().Shape, 2) << stored;
        EXPECT_TRUE(HasPixel(dialog.miniature().dial, 0xFFFFFF)) << stored << ": the numerals";
        dialog.close();
    }
}

TEST(SettingsDialog, StoredChoicesFillTheControls) {
    AppFixture f;
    f.storeText("Shape", " 3");
    f.storeText("Sound_c2", " 1");
    f.storeText("Sound_h2", " 23");
    f.storeText("Sound_m2", " 59");
    // The hours run from 0 to 23, so 31 matches no entry and the list shows its first one, "00".
    f.storeText("Sound_h3", " 31"); // outside the list
    SettingsDialog& dialog = OpenDialog(f.start());
    EXPECT_TRUE(dialog.shapeOption(3).isChecked());
    EXPECT_TRUE(dialog.alarmBox(2).isChecked());
    EXPECT_EQ(dialog.hourList(2).currentText(), QStringLiteral("23"));
    EXPECT_EQ(dialog.minuteList(2).currentText(), QStringLiteral("59"));
    EXPECT_EQ(dialog.hourList(3).currentText(), QStringLiteral("00"));
}

TEST(SettingsDialog, RowOfAMissingSoundIsGreyedAndSavedOff) {
    // Sound 3 is left out while its alarm is stored as on, which is the conflict this test is
    // about.
    AppFixture f({1, 2});
    f.storeText("Sound_c3", " 1");
    f.storeText("Sound_h3", " 6");
    SettingsDialog& dialog = OpenDialog(f.start());
    EXPECT_FALSE(dialog.alarmBox(3).isEnabled());
    EXPECT_FALSE(dialog.alarmBox(3).isChecked());
    EXPECT_FALSE(dialog.hourList(3).isEnabled());
    EXPECT_FALSE(dialog.minuteList(3).isEnabled());
    EXPECT_FALSE(dialog.testButton(3).isEnabled());
    // The stored hour still shows in the greyed list, and OK writes it back below, so the time is
    // not lost along with the alarm.
    EXPECT_EQ(dialog.hourList(3).currentText(), QStringLiteral("06"));
    EXPECT_TRUE(dialog.alarmBox(2).isEnabled());

    dialog.okButton().click();
    // The file gets a plain 0 in place of the stored 1, not the marker for an unavailable alarm.
    // That marker exists in memory and is back in the settings after OK, as the sound is still
    // missing.
    EXPECT_EQ(f.storedText("Sound_c3"), QStringLiteral(" 0"));
    EXPECT_EQ(f.storedText("Sound_h3"), QStringLiteral(" 6"));
    EXPECT_EQ(f.app->settings().Sound_c[3], lomar::kAlarmUnavailable);
}

TEST(SettingsDialog, OkWritesAllTwentyKeysInOrderAndReloadsTheClock) {
    AppFixture f;
    f.storeText("FormX", " 1500");
    f.storeText("FormY", " 3000");
    lomar::LomarApp& app = f.start();
    const QPointer<lomar::ClockWindow> before = app.clockWindow();
    platform::Raster bob(QSize(25, 25), 0);
    lomar::PaintBob(bob, 0);
    platform::Raster start(QSize(80, 57), 0);
    lomar::DrawPendulum(start, bob, 0, 0, lomar::Pendulum(40));
    ASSERT_TRUE(tests::waitUntil([&] {
        return before->pendulumPicture().image() != start.image();
    })) << "the pendulum did not swing away from its start";
    SettingsDialog& dialog = OpenDialog(app);
    dialog.shapeOption(2).click();
    dialog.alarmBox(1).setChecked(true);
    dialog.hourList(1).setCurrentIndex(7);
    dialog.minuteList(1).setCurrentIndex(45);
    f.store.writes.clear();
    dialog.okButton().click();

    const std::vector<QString> expected = {
        "Color1",   "Color2",   "Color3",   "Color4",   "Color5",   "Color6",   "Color7",
        "Shape",    "Sound_c1", "Sound_h1", "Sound_m1", "Sound_c2", "Sound_h2", "Sound_m2",
        "Sound_c3", "Sound_h3", "Sound_m3", "FormX",    "FormY",    "TopMost"};
    EXPECT_EQ(f.store.writtenKeys(), expected);
    EXPECT_EQ(f.storedText("Shape"), QStringLiteral(" 2"));
    EXPECT_EQ(f.storedText("Color2"), QStringLiteral(" 16777215"));
    EXPECT_EQ(f.storedText("Sound_c1"), QStringLiteral(" 1"));
    EXPECT_EQ(f.storedText("Sound_h1"), QStringLiteral(" 7"));
    EXPECT_EQ(f.storedText("Sound_m1"), QStringLiteral(" 45"));
    EXPECT_EQ(f.storedText("FormX"), QStringLiteral(" 1500"));
    EXPECT_EQ(f.storedText("FormY"), QStringLiteral(" 3000"));
    EXPECT_EQ(f.storedText("TopMost"), QStringLiteral(" 0"));

    // A new clock window from the values just written, its pendulum back at the start.
    const lomar::ClockWindow* after = app.clockWindow();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(before.isNull()) << "the old window is gone";
    EXPECT_TRUE(after->isVisible());
    EXPECT_EQ(app.settings().Shape, 2);
    EXPECT_EQ(app.settings().Sound_m[1], 45);
    EXPECT_EQ(after->pendulumPicture().image(), start.image());
    EXPECT_TRUE(tests::waitUntil([&] { return app.settingsDialog() == nullptr; }))
        << "the dialog did not close";
}

TEST(SettingsDialog, AnAlarmSetForNowStartsWhenOkReloadsTheClock) {
    AppFixture f({1, 2, 3}, QTime(7, 0, 30));
    lomar::LomarApp& app = f.start();
    // The clock ticks a while at the alarm's minute with no alarm set.
    tests::runEventsFor(200ms);
    EXPECT_FALSE(app.clockWindow()->ticker().ringing());
    SettingsDialog& dialog = OpenDialog(app);
    dialog.alarmBox(2).setChecked(true);
    dialog.hourList(2).setCurrentIndex(7);
    dialog.minuteList(2).setCurrentIndex(0);
    dialog.okButton().click();
    EXPECT_TRUE(tests::waitUntil([&] { return app.clockWindow()->ticker().ringing(); }))
        << "the alarm did not start";
    f.sound.stop();
}

TEST(SettingsDialog, CancelAndTheCloseBoxKeepNothing) {
    AppFixture f;
    lomar::LomarApp& app = f.start();
    const lomar::ClockWindow* clock = app.clockWindow();
    {
        SettingsDialog& dialog = OpenDialog(app);
        dialog.shapeOption(3).click();
        dialog.alarmBox(1).setChecked(true);
        dialog.cancelButton().click();
    }
    EXPECT_TRUE(tests::waitUntil([&] { return app.settingsDialog() == nullptr; }))
        << "Cancel did not close the dialog";
    {
        SettingsDialog& dialog = OpenDialog(app);
        EXPECT_TRUE(dialog.shapeOption(1).isChecked()) << "a cancelled choice does not survive";
        dialog.shapeOption(2).click();
        dialog.close();
    }
    EXPECT_TRUE(tests::waitUntil([&] { return app.settingsDialog() == nullptr; }))
        << "the close box did not close the dialog";
    EXPECT_FALSE(f.iniExists());
    EXPECT_TRUE(f.store.writes.empty());
    EXPECT_EQ(app.clockWindow(), clock);
}

TEST(SettingsDialog, ShapeAndColourChoicesRedrawTheMiniatureAtOnce) {
    AppFixture f;
    SettingsDialog& dialog = OpenDialog(f.start());
    const QImage circle = dialog.miniature().dial.image();
    dialog.shapeOption(2).click();
    EXPECT_NE(dialog.miniature().dial.image(), circle);

    // The chooser offers the system colours as custom colours and only its basic part.
    bool offered = false;
    bool definitionHidden = true;
    const auto answer = [&](bool accept) {
        dialog.colourButton(lomar::kHourHand).click();
        QColorDialog* chooser = OpenColourChooser(dialog);
        ASSERT_NE(chooser, nullptr);
        const auto system = common::SystemColours(QApplication::palette());
        offered = true;
        for (int i = 0; i < 16; ++i) {
            offered = offered && platform::fromQColor(QColorDialog::customColor(i)) ==
                                     system[static_cast<std::size_t>(i)];
        }
        for (const QWidget* child : chooser->findChildren<QWidget*>()) {
            const QString name = QString::fromLatin1(child->metaObject()->className());
            if (name.endsWith(QStringLiteral("QColorPicker")) && child->isVisible()) {
                definitionHidden = false;
            }
        }
        chooser->setCurrentColor(QColor(255, 0, 0));
        accept ? chooser->accept() : chooser->reject();
    };
    answer(false);
    EXPECT_TRUE(offered);
    EXPECT_TRUE(definitionHidden);
    EXPECT_FALSE(HasPixel(dialog.miniature().dial, 0x0000FF)) << "cancelled: nothing changes";

    answer(true);
    EXPECT_TRUE(HasPixel(dialog.miniature().dial, 0x0000FF)) << "the hour hand turns red";
    EXPECT_EQ(dialog.choices().Color[lomar::kHourHand], 0x0000FFu);
    dialog.close();
}

// The colour chooser opens over the dialog and leaves the main loop running: the pendulum swings
// on while it stands, the menu's settings command finds the same chooser, and its answer comes
// when it closes.
TEST(SettingsDialog, TheClockGoesOnWhileAColourChooserStandsOpen) {
    AppFixture f;
    lomar::LomarApp& app = f.start();
    SettingsDialog& dialog = OpenDialog(app);
    QImage pendulumAtOpening;
    bool seen = false;
    bool swung = false;
    int depth = 0;
    const bool answered = tests::RunMainLoopUntil(
        [&] { dialog.colourButton(lomar::kMinuteHand).click(); },
        [&] {
            QColorDialog* chooser = OpenColourChooser(dialog);
            if (!chooser) {
                return seen;
            }
            if (!seen) {
                seen = true;
                pendulumAtOpening = app.clockWindow()->pendulumPicture().image();
            }
            depth = std::max(depth, tests::EventLoopDepth());
            swung = app.clockWindow()->pendulumPicture().image() != pendulumAtOpening;
            if (swung) {
                app.openSettingsDialog();
                EXPECT_EQ(OpenColourChooser(dialog), chooser) << "a second chooser opened";
                chooser->setCurrentColor(QColor(0, 0, 255));
                chooser->accept();
            }
            return false;
        });
    ASSERT_TRUE(answered) << "the chooser did not close";
    EXPECT_TRUE(swung) << "the pendulum stood still while the chooser was open";
    EXPECT_EQ(depth, 1) << "the chooser ran a loop of its own";
    EXPECT_EQ(dialog.choices().Color[lomar::kMinuteHand], 0xFF0000u);
    EXPECT_EQ(dialog.findChildren<QColorDialog*>().size(), 0) << "the closed chooser stays";
    dialog.close();
}

// The dialog may close while a chooser stands open over it (its own buttons, or the program's
// end): the chooser goes with it and its answer never comes to the dialog that has gone.
TEST(SettingsDialog, ClosingWhileAColourChooserStandsOpenTakesTheChooserWithIt) {
    const std::vector<std::pair<const char*, std::function<void(SettingsDialog&)>>> closings{
        {"ｷｬﾝｾﾙ", [](SettingsDialog& d) { d.cancelButton().click(); }},
        {"設定", [](SettingsDialog& d) { d.okButton().click(); }},
        {"deleted", [](SettingsDialog& d) { delete &d; }},
    };
    for (const auto& [what, close] : closings) {
        SCOPED_TRACE(what);
        AppFixture f;
        lomar::LomarApp& app = f.start();
        SettingsDialog& dialog = OpenDialog(app);
        dialog.colourButton(lomar::kBackground).click();
        const QPointer<QColorDialog> chooser = OpenColourChooser(dialog);
        ASSERT_TRUE(chooser);
        close(dialog);
        EXPECT_TRUE(tests::waitUntil([&] { return app.settingsDialog() == nullptr; }))
            << "the dialog did not close";
        EXPECT_TRUE(tests::waitUntil([&] { return chooser.isNull(); }))
            << "the chooser outlived its dialog";
        EXPECT_TRUE(app.clockWindow()->isVisible());
    }
}

// The test buttons loop an alarm's sound on the tests' PulseAudio null sink.
TEST(SettingsDialog, TestButtonTogglesItsCaptionAndTheSound) {
    AppFixture f;
    lomar::LomarApp& app = f.start();
    SettingsDialog& dialog = OpenDialog(app);
    e2e::SinkRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "could not record the sink";
    constexpr double kSilent = 0.002;
    constexpr double kSounds = 5 * kSilent;
    // Sound2.wav plays 0.6 seconds and is silent for 0.5, Sound1.wav sounds for 1.6: a silence
    // longer than both gaps means the sound has ended, sound in a second round that it loops.
    constexpr double kEnded = 0.8;
    const auto loopsFrom = [&](double heard, double round) {
        return recorder.recordUntil(heard + round + 0.6) &&
               recorder.rms(heard + round + 0.15, 0.3) > kSounds;
    };
    // Silence first: the half second is listened to.
    ASSERT_TRUE(recorder.recordUntil(0.5));
    EXPECT_LT(recorder.rms(0, 0.5), kSilent);

    dialog.testButton(2).click();
    EXPECT_EQ(dialog.testButton(2).text(), QStringLiteral("■"));
    const std::optional<double> heard = recorder.waitForSound(kSounds);
    ASSERT_TRUE(heard) << "test button 2 plays nothing";
    EXPECT_TRUE(loopsFrom(*heard, 1.1)) << "test button 2's sound does not loop";
    const double stopped = recorder.seconds();
    dialog.testButton(2).click();
    EXPECT_EQ(dialog.testButton(2).text(), QString());
    EXPECT_TRUE(recorder.waitForSilence(kSilent, stopped, kEnded))
        << "the second press stops nothing";

    // Left playing after Cancel, the sound loops on until Escape on the clock.
    const double restarted = recorder.seconds();
    dialog.testButton(1).click();
    dialog.cancelButton().click();
    const std::optional<double> heardAgain = recorder.waitForSound(kSounds, restarted);
    ASSERT_TRUE(heardAgain) << "test button 1 plays nothing";
    EXPECT_TRUE(loopsFrom(*heardAgain, 1.6)) << "no loop after Cancel";
    const double escaped = recorder.seconds();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(app.clockWindow(), &escape);
    EXPECT_TRUE(recorder.waitForSilence(kSilent, escaped, kEnded))
        << "Escape on the clock does not stop it";
}

} // namespace

// SPDX-License-Identifier: MIT
#include "tests/settings/dialog_fixture.h"

#include "queloclock/settings/clock_image_preview.h"
#include "queloclock/settings/colour_swatch.h"
#include "queloclock/settings/preview_picture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

using tests::DialogFixture;

// Tests the settings dialog from opening to OK, cancel or preview, through the controls a user
// would click. Edits stay in the dialog: OK writes the settings and the chime file and rebuilds
// the clock's face, while cancel and the close box leave disk and app as they were. Each test
// prepares files before DialogFixture::open and scripts the choosers' answers after it, because
// open creates the choosers. Stored results are read back with new store objects, so that they
// come from disk and not from memory.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlack = 0xFF000000;

QRgb textColour(const QWidget& label) {
    // rgb() gives full alpha, which is why the constants above carry FF in their top byte.
    return label.palette().color(QPalette::WindowText).rgb();
}

class SettingsDialogTest : public ::testing::Test {
  protected:
    // Two sounds that exist, in slots 2 and 5; slot 7 names a file that has gone.
    void setThreeChimes() {
        bell2_ = fixture_.configHome() + "/bell2.wav";
        bell5_ = fixture_.configHome() + "/bell5.wav";
        // The files must really exist, because the dialog does not play a slot whose file is
        // missing. The table naming them is read at start-up, so this runs before open.
        tests::WriteSineWav(bell2_, 0.1);
        tests::WriteSineWav(bell5_, 0.1);
        fixture_.writeChimeFile(DialogFixture::chimeRecordWith(
            {{2, bell2_.toUtf8()}, {5, bell5_.toUtf8()}, {7, "/gone/away.wav"}}));
    }
    QLabel& label(const char* name) { return fixture_.control<QLabel>(name); }
    QAbstractButton& button(const char* name) { return fixture_.control<QAbstractButton>(name); }

    DialogFixture fixture_;
    QString bell2_;
    QString bell5_;
};

TEST_F(SettingsDialogTest, OpensWithNoChimeSetAndSlotOneSelected) {
    fixture_.open();
    EXPECT_EQ(fixture_.dialog().windowTitle(), QStringLiteral("Quelo時計の設定"));
    EXPECT_FALSE(button("Cmd_clear").isEnabled());
    EXPECT_FALSE(button("Cmd_all_clear").isEnabled());
    EXPECT_TRUE(label("wav_path").text().isEmpty());
    // Red marks the selected slot; the others keep the dialog's ordinary text colour.
    EXPECT_EQ(textColour(label("L_sumi1")), kRed);
    EXPECT_EQ(textColour(label("L_sumi2")), textColour(fixture_.dialog()));
    EXPECT_EQ(label("L_sumi12").text(), QStringLiteral("12・24"));
    for (const char* slot : {"Cmd_Set1", "Cmd_Set12"}) {
        // A slot with a chime shows "■", so an empty text means that none is set.
        EXPECT_TRUE(button(slot).text().isEmpty()) << slot;
    }
    EXPECT_TRUE(fixture_.dialog().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(fixture_.dialog().isModal());
}

TEST_F(SettingsDialogTest, SizedToItsPanelAndCentredOnTheScreen) {
    fixture_.open();
    // 7815 x 6075 twips at 15 twips per pixel; the frame allowance of 8 x 27 pixels centres
    // (1024 - 529) / 2 and (768 - 432) / 2.
    EXPECT_EQ(fixture_.dialog().size(), QSize(521, 405));
    // The horizontal half is 247.5 and comes out as 248; the vertical one is exactly 168.
    EXPECT_EQ(fixture_.dialog().pos(), QPoint(248, 168));
}

TEST_F(SettingsDialogTest, SelectingAnEmptySlotAndCancellingLeavesItEmpty) {
    setThreeChimes();
    fixture_.open();
    button("Cmd_Set2").click(); // set: path shown, "ｸﾘｱ" enabled
    ASSERT_TRUE(button("Cmd_clear").isEnabled());
    // No answer was scripted, so the chooser returns nothing, as on a cancel.
    button("Cmd_Set3").click(); // empty: the chooser opens and is cancelled

    EXPECT_EQ(textColour(label("L_sumi1")), kBlack);
    EXPECT_EQ(textColour(label("L_sumi2")), kBlack);
    EXPECT_EQ(textColour(label("L_sumi3")), kRed);
    // One folder noted for two clicks: slot 2 was set and did not open the chooser.
    ASSERT_EQ(fixture_.files().folders.size(), 1u);
    EXPECT_EQ(fixture_.files().folders[0], quelo::ShippedChimeFolder())
        << "the chooser first opens in the shipped chimes' folder";
    EXPECT_FALSE(fixture_.dialog().chimes().isSet(3));
    EXPECT_TRUE(button("Cmd_Set3").text().isEmpty());
    // The selection has moved to slot 3 in spite of the cancel, so the path of slot 2 must not
    // stay on view.
    EXPECT_TRUE(label("wav_path").text().isEmpty());
    EXPECT_FALSE(button("Cmd_clear").isEnabled());
    // Slots 2, 5 and 7 still hold chimes.
    EXPECT_TRUE(button("Cmd_all_clear").isEnabled());
}

TEST_F(SettingsDialogTest, SelectingASetSlotPlaysItWithoutOpeningTheChooser) {
    setThreeChimes();
    fixture_.open();
    EXPECT_EQ(button("Cmd_Set2").text(), QStringLiteral("■"));
    button("Cmd_Set2").click();
    EXPECT_EQ(fixture_.recordedSound().played, std::vector<QString>{bell2_});
    EXPECT_EQ(label("wav_path").text(), bell2_);
    EXPECT_TRUE(button("Cmd_clear").isEnabled());

    button("Cmd_Set7").click(); // its file has gone: shown, not played
    EXPECT_EQ(label("wav_path").text(), QStringLiteral("/gone/away.wav"));
    // The count is still 1 from slot 2, so the missing file of slot 7 did not reach the player.
    EXPECT_EQ(fixture_.recordedSound().played.size(), 1u);
    // A slot whose file has gone still counts as set, and a click on it does not ask for another
    // file.
    EXPECT_TRUE(fixture_.files().folders.empty());
}

TEST_F(SettingsDialogTest, ChoosingAFileSetsTheSlotAndTheNextChoosersFolder) {
    fixture_.open();
    // Neither file exists; the recording sound accepts a path that is not on its unplayable list.
    fixture_.files().answers = {QStringLiteral("/snd/chimes/bell.wav"),
                                QStringLiteral("/snd/other/gong.wav")};
    button("Cmd_Set4").click();
    EXPECT_EQ(button("Cmd_Set4").text(), QStringLiteral("■"));
    EXPECT_EQ(label("wav_path").text(), QStringLiteral("/snd/chimes/bell.wav"));
    EXPECT_TRUE(button("Cmd_clear").isEnabled());
    EXPECT_TRUE(button("Cmd_all_clear").isEnabled());
    EXPECT_TRUE(fixture_.recordedSound().played.empty()) << "a new sound is not played";

    button("Cmd_Set9").click();
    ASSERT_EQ(fixture_.files().folders.size(), 2u);
    // The second chooser opens in the folder of the first choice; its own choice then becomes the
    // folder for the next one.
    EXPECT_EQ(fixture_.files().folders[1], QStringLiteral("/snd/chimes"));
    EXPECT_EQ(fixture_.app().lastWavFolder(), QStringLiteral("/snd/other"));
}

TEST_F(SettingsDialogTest, APathTooLongForTheChimeFileIsRefused) {
    fixture_.open();
    // 1 + 300 + 4 = 305 bytes, more than the 255 an entry of the chime file can hold.
    const QString tooLong = "/" + QString(300, u'a') + ".wav";
    const QString justFits = "/" + QString(250, u'b') + ".wav"; // 255 bytes
    fixture_.files().answers = {tooLong, justFits};
    button("Cmd_Set1").click();
    EXPECT_EQ(fixture_.files().refused, std::vector<QString>{tooLong});
    EXPECT_FALSE(fixture_.dialog().chimes().isSet(1));
    EXPECT_FALSE(button("Cmd_clear").isEnabled());
    // A refused file must not move the folder in which the next chooser opens.
    EXPECT_EQ(fixture_.app().lastWavFolder(), quelo::ShippedChimeFolder());

    // The slot stayed empty, so the same button opens the chooser again and takes the second
    // answer.
    button("Cmd_Set1").click();
    EXPECT_EQ(fixture_.dialog().chimes().path(1), justFits);
    // Still the one refusal from before: a path of exactly 255 bytes is accepted.
    EXPECT_EQ(fixture_.files().refused.size(), 1u);
}

TEST_F(SettingsDialogTest, ClearingSlotsUpdatesBothClearButtons) {
    setThreeChimes();
    fixture_.open();
    button("Cmd_Set2").click();
    // This button acts on the selected slot, so the click on slot 2 has to come first.
    button("Cmd_clear").click();
    EXPECT_TRUE(button("Cmd_Set2").text().isEmpty());
    EXPECT_TRUE(label("wav_path").text().isEmpty());
    EXPECT_FALSE(button("Cmd_clear").isEnabled());
    EXPECT_TRUE(button("Cmd_all_clear").isEnabled()) << "slots 5 and 7 are still set";

    // With 2 already empty, clearing 5 and 7 leaves no slot set; the button for all must then go
    // dead without having been used itself.
    button("Cmd_Set5").click();
    button("Cmd_clear").click();
    button("Cmd_Set7").click();
    button("Cmd_clear").click();
    EXPECT_FALSE(button("Cmd_all_clear").isEnabled()) << "the last set slot was cleared";

    fixture_.files().answers = {QStringLiteral("/a.wav"), QStringLiteral("/b.wav")};
    button("Cmd_Set1").click();
    button("Cmd_Set11").click();
    // Slot 11 is selected, yet slot 1 has to be emptied as well.
    button("Cmd_all_clear").click();
    for (int i = 1; i <= 12; ++i) {
        EXPECT_FALSE(fixture_.dialog().chimes().isSet(i)) << i;
    }
    EXPECT_FALSE(button("Cmd_clear").isEnabled());
    EXPECT_FALSE(button("Cmd_all_clear").isEnabled());
    EXPECT_EQ(textColour(label("L_sumi11")), kRed) << "the selection stays";
}

TEST_F(SettingsDialogTest, UncheckingNumbersHidesTheSampleAndDisablesItsColour) {
    fixture_.open();
    auto& moji = fixture_.control<QCheckBox>("Chk_moji3");
    ASSERT_TRUE(moji.isChecked());
    moji.click();
    EXPECT_TRUE(label("lbl_m3").isHidden());
    EXPECT_FALSE(button("cmd_J3").isEnabled());
    // Row 2 stands for the other rows, which have their own check boxes.
    EXPECT_FALSE(label("lbl_m2").isHidden()) << "other rows keep theirs";
    moji.click();
    EXPECT_FALSE(label("lbl_m3").isHidden());
    EXPECT_TRUE(button("cmd_J3").isEnabled());
}

TEST_F(SettingsDialogTest, LoadsStoredNumbersHiddenAndOutOfRangeValuesAtTheLowest) {
    // Numbers are stored as quoted text with a leading space, the same form in which OK writes
    // them.
    fixture_.writeIni("Moji2=\" 0\"\nHankei=\" 1000\"\nBall_Size=\" 30\"\nM_Loop=\" 4\"\n");
    fixture_.open();
    EXPECT_TRUE(label("lbl_m2").isHidden());
    EXPECT_FALSE(button("cmd_J2").isEnabled());
    // A value out of range falls to the lowest one, not to the nearest limit: 1000 becomes 600
    // although 900 would be allowed, and a loop of 4 becomes 5. The ball size of 30 is in range
    // and stays.
    EXPECT_EQ(fixture_.control<QScrollBar>("HS_hnk").value(), 600);
    EXPECT_EQ(fixture_.control<QScrollBar>("Ball_Size").value(), 30);
    EXPECT_EQ(fixture_.control<QScrollBar>("HS_Loop").value(), 5);
}

TEST_F(SettingsDialogTest, ColourButtonsChangeTheirTargetAndACancelChangesNothing) {
    fixture_.open();
    // One answer is used up per click, in this order; the empty second one is the cancel for
    // cmd_c3.
    fixture_.colours().answers = {0x112233, std::nullopt, 0x445566, 0x778899};
    button("cmd_c2").click(); // the hour ball
    button("cmd_c3").click(); // cancelled
    button("cmd_J4").click(); // the second ball's number
    button("cmd_b").click();  // the show's background
    EXPECT_EQ(fixture_.colours().asked, 4);
    const quelo::ClockSettings c = fixture_.dialog().choices();
    EXPECT_EQ(c.M_Color[2], 0x112233u);
    // The default of this colour, 128, which OK writes as M_Color3 when nothing was changed.
    EXPECT_EQ(c.M_Color[3], 0x000080u);
    EXPECT_EQ(c.M_Color_J[4], 0x445566u);
    EXPECT_EQ(c.M_Color_B, 0x778899u);
    EXPECT_EQ(fixture_.control<quelo::ColourSwatch>("Pic_M2").colour(), 0x112233u);
    // The chooser's colours have red in the low byte, so the value is converted before it is
    // compared with a QRgb.
    EXPECT_EQ(textColour(label("lbl_m4")), platform::toRgb(0x445566));
    EXPECT_TRUE(fixture_.store().writes.empty()) << "nothing is stored before OK";
}

TEST_F(SettingsDialogTest, OkWithNothingChangedWritesTwentyKeysTheChimeFileAndRebuilds) {
    fixture_.open();
    // Just the address is kept, to tell after OK whether another face object has taken its place.
    const quelo::ClockFace* before = &fixture_.app().face();
    fixture_.click("cmd_ok");

    // The order of the writes counts too. Numbers from 0 up carry a leading space, and a checked
    // box is stored as -1 without one. Colours are decimal: 8388608 is 0x800000.
    const std::vector<std::pair<QString, QString>> expected{
        {"Hankei", " 800"},       {"Ball_Size", " 25"},
        {"M_Color1", " 8388608"}, {"M_Color_J1", " 16777215"},
        {"Moji1", "-1"},          {"Cut1", " 0"},
        {"M_Color2", " 8421376"}, {"M_Color_J2", " 0"},
        {"Moji2", "-1"},          {"Cut2", "-1"},
        {"M_Color3", " 128"},     {"M_Color_J3", " 0"},
        {"Moji3", "-1"},          {"Cut3", "-1"},
        {"M_Color4", " 8388736"}, {"M_Color_J4", " 0"},
        {"Moji4", "-1"},          {"Cut4", " 0"},
        {"M_Color_B", " 0"},      {"M_Loop", " 10"}};
    EXPECT_EQ(fixture_.store().writes, expected);
    // A new store on the same folder shows that the values reached the file, beyond the calls
    // noted above.
    platform::IniSettingsStore reread(fixture_.configHome());
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(reread.readText("Quelo_Clock", "Setting", key, "<missing>"), text)
            << key.toStdString();
    }
    for (const char* key : {"FormX", "FormY", "TopMost"}) {
        // These settings are not edited in the dialog, and OK must not create them.
        EXPECT_EQ(reread.readText("Quelo_Clock", "Setting", key, "<missing>"), "<missing>");
    }

    const QByteArray chimes = fixture_.fileBytes(fixture_.chimePath());
    // 26 bytes of flags and 13 paths of 255 bytes.
    EXPECT_EQ(chimes.size(), 3341);
    // Flags 0 and blank paths; entry 0 stays as read, all zero bytes when no file was read.
    QByteArray expectedFile = DialogFixture::chimeRecordWith({});
    // The helper fills all 13 paths with spaces; entry 0 starts at byte 26 and is put back to
    // zeros here.
    expectedFile.replace(26, 255, QByteArray(255, '\0'));
    EXPECT_EQ(chimes, expectedFile);
    EXPECT_NE(&fixture_.app().face(), before) << "the face was rebuilt";
    EXPECT_TRUE(fixture_.dialogClosed());
}

TEST_F(SettingsDialogTest, OkStoresTheEditsAndTheyTakeEffect) {
    // A setting the dialog has no control for; it must survive OK.
    fixture_.writeIni("FormX=\" 3000\"\n");
    fixture_.open();
    fixture_.control<QScrollBar>("HS_hnk").setValue(900);
    fixture_.control<QScrollBar>("Ball_Size").setValue(20);
    fixture_.control<QScrollBar>("HS_Loop").setValue(50);
    // A click flips the default: numbers are on for ball 1 and become 0, Cut4 is off and becomes
    // -1.
    fixture_.control<QCheckBox>("Chk_moji1").click();
    fixture_.control<QCheckBox>("Chk_Cut4").click();
    fixture_.colours().answers = {0xFF};
    button("cmd_c1").click();
    // Changed in the app after the dialog took its values. OK must not put an older position back
    // over it.
    fixture_.app().settings().FormY = 1234; // the clock was dragged meanwhile
    fixture_.click("cmd_ok");

    platform::IniSettingsStore reread(fixture_.configHome());
    const auto stored = [&reread](const char* key) {
        return reread.readText("Quelo_Clock", "Setting", key, "<missing>");
    };
    EXPECT_EQ(stored("Hankei"), " 900");
    EXPECT_EQ(stored("Ball_Size"), " 20");
    EXPECT_EQ(stored("M_Loop"), " 50");
    EXPECT_EQ(stored("Moji1"), " 0");
    EXPECT_EQ(stored("Cut4"), "-1");
    // 0xFF is red here and is stored as decimal 255.
    EXPECT_EQ(stored("M_Color1"), " 255");
    const quelo::ClockSettings& s = fixture_.app().settings();
    EXPECT_EQ(s.Hankei, 900);
    EXPECT_EQ(s.Ball_Size, 20);
    EXPECT_TRUE(s.Cut[4]);
    EXPECT_EQ(s.FormX, 3000);
    EXPECT_EQ(s.FormY, 1234);
    // The picture has the new size of 20, so the face was built again from the edited settings.
    EXPECT_EQ(fixture_.app().face().ball(1).picture().size(), QSize(20, 20));
}

TEST_F(SettingsDialogTest, OkTrimsChimePathsAndReplacesALongerFile) {
    QByteArray longer = DialogFixture::chimeRecordWith({{6, "  /snd/six.wav"}});
    // The file now has 3841 bytes. Its first 3341 would be a valid record with slot 6 set, so the
    // length alone makes it unreadable.
    longer.append(500, 'x'); // a longer file is never read at start-up
    fixture_.writeChimeFile(longer);
    fixture_.open();
    // Confirms that nothing was read, so what is found later comes from this dialog.
    ASSERT_FALSE(fixture_.dialog().chimes().isSet(6));
    fixture_.files().answers = {QStringLiteral("  /snd/one.wav  ")};
    button("Cmd_Set1").click();
    fixture_.click("cmd_ok");

    // The old tail of 500 bytes must be gone, or the next start would not read the file either.
    EXPECT_EQ(fixture_.fileBytes(fixture_.chimePath()).size(), 3341);
    quelo::ChimeStore reread(fixture_.chimePath());
    reread.load();
    EXPECT_EQ(reread.table().ChimeOn[1], -1);
    EXPECT_EQ(reread.table().ChimePath[1], QByteArray("/snd/one.wav"));
    // The running clock holds the trimmed path too, without a restart.
    EXPECT_EQ(fixture_.app().chimes().table().ChimePath[1], QByteArray("/snd/one.wav"));
}

// Entries written by another system in another encoding: OK keeps them byte for byte beside the
// entry the user chose.
TEST_F(SettingsDialogTest, OkWritesEntriesThatAreNotUtf8BackByteForByte) {
    // The text is split after \xF6 because the letter c that follows is a hex digit and would be
    // taken into the escape.
    const QByteArray latin1("/snd/gl\xF6"
                            "ckchen.wav");
    // 245 bytes that are not valid UTF-8. A detour through QString would turn each of the 240 bad
    // bytes into a replacement character of 3 bytes, far over the limit of 255.
    const QByteArray broken = "/snd/" + QByteArray(240, '\xE9');
    fixture_.writeChimeFile(DialogFixture::chimeRecordWith({{4, latin1}, {9, broken}}));
    const QByteArray before = fixture_.fileBytes(fixture_.chimePath());
    fixture_.open();
    fixture_.files().answers = {QStringLiteral("/snd/one.wav")};
    button("Cmd_Set1").click();
    fixture_.click("cmd_ok");

    const QByteArray after = fixture_.fileBytes(fixture_.chimePath());
    ASSERT_EQ(after.size(), 3341);
    // Entries 2 to 12: from byte 536 on, 2805 bytes reach exactly to the end at 3341. Entry 1 is
    // left out because the user changed it.
    EXPECT_EQ(after.mid(26 + 255 * 2, 255 * 11), before.mid(26 + 255 * 2, 255 * 11));
    quelo::ChimeStore reread(fixture_.chimePath());
    reread.load();
    EXPECT_EQ(reread.table().ChimePath[1], QByteArray("/snd/one.wav"));
    EXPECT_EQ(reread.table().ChimePath[4], latin1);
    EXPECT_EQ(reread.table().ChimePath[9], broken);
}

namespace {
// Qt takes a plain function as message handler, which can capture nothing, so the messages are
// gathered in a global.
QStringList gWarnings;
void KeepWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The category is compared by content, not by pointer. Other messages are dropped while this
    // handler is installed.
    if (type == QtWarningMsg && QByteArray(context.category) == "queloclock") {
        gWarnings.append(message);
    }
}
} // namespace

TEST_F(SettingsDialogTest, AChimeTableThatCannotBeSavedIsLoggedAndKeptAsItWas) {
    fixture_.open();
    // The file's place is taken by a folder, so that it cannot be written.
    QFile::remove(fixture_.chimePath());
    // A folder cannot be opened for writing even by root, whereas a write-protected file would not
    // stop root.
    ASSERT_TRUE(QDir().mkpath(fixture_.chimePath()));
    fixture_.files().answers = {QStringLiteral("/snd/one.wav")};
    button("Cmd_Set1").click();
    // Emptied last, so that just the warnings caused by OK are counted.
    gWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
    fixture_.click("cmd_ok");
    // Put back before the first assertion, since a failed ASSERT leaves the test and would keep
    // the handler installed.
    qInstallMessageHandler(previous);

    ASSERT_EQ(gWarnings.size(), 1);
    EXPECT_TRUE(gWarnings.front().contains(QStringLiteral("chime")))
        << gWarnings.front().toStdString();
    // The choice for slot 1 did not enter the app's table, which therefore still agrees with what
    // could be stored.
    EXPECT_EQ(fixture_.app().chimes().table().ChimeOn[1], 0);
}

TEST_F(SettingsDialogTest, OkTrimsPathsReadFromTheFile) {
    fixture_.writeChimeFile(DialogFixture::chimeRecordWith({{6, "  /snd/six.wav"}}));
    fixture_.open();
    // No edit is made: the trimming has to happen on OK and does not depend on the slot being
    // touched.
    fixture_.click("cmd_ok");
    quelo::ChimeStore reread(fixture_.chimePath());
    reread.load();
    EXPECT_EQ(reread.table().ChimePath[6], QByteArray("/snd/six.wav"));
}

TEST_F(SettingsDialogTest, CancelAndTheCloseBoxWriteNothing) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "ｷｬﾝｾﾙ");
        // A new fixture for each way of closing, so that the second round starts from its own home
        // and dialog.
        DialogFixture fixture;
        fixture.writeIni("Hankei=\" 700\"\n");
        fixture.writeChimeFile(DialogFixture::chimeRecordWith({{3, "/snd/three.wav"}}));
        const QByteArray ini = fixture.fileBytes(fixture.iniPath());
        const QByteArray chimes = fixture.fileBytes(fixture.chimePath());
        fixture.open();
        const quelo::ClockFace* face = &fixture.app().face();
        // One edit of each kind, a scroll bar, a check box, a chosen file and the clearing of all
        // slots, so that none of them can reach the disk early.
        fixture.control<QScrollBar>("HS_hnk").setValue(850);
        fixture.control<QCheckBox>("Chk_Cut1").click();
        fixture.files().answers = {QStringLiteral("/snd/new.wav")};
        fixture.control<QAbstractButton>("Cmd_Set4").click();
        fixture.control<QAbstractButton>("Cmd_all_clear").click();
        if (closeBox) {
            // Both ways out must also destroy the dialog, which dialogClosed checks below.
            fixture.dialog().close();
        } else {
            fixture.click("cmd_can");
        }
        EXPECT_TRUE(fixture.dialogClosed());
        EXPECT_TRUE(fixture.store().writes.empty());
        // The files are compared byte for byte, which would also catch a rewrite with equal values
        // in another layout.
        EXPECT_EQ(fixture.fileBytes(fixture.iniPath()), ini);
        EXPECT_EQ(fixture.fileBytes(fixture.chimePath()), chimes);
        EXPECT_EQ(&fixture.app().face(), face);
        EXPECT_EQ(fixture.app().settings().Hankei, 700);
        // Clearing all slots emptied slot 3 in the dialog's copy of the table; the app's own still
        // has it set.
        EXPECT_EQ(fixture.app().chimes().table().ChimeOn[3], -1);
    }
}

TEST_F(SettingsDialogTest, ThePreviewShowsTheUnsavedChoices) {
    fixture_.open();
    fixture_.colours().answers = {0x00C000};
    // Changed but not confirmed, so a preview drawn from the app's settings would show the old
    // background.
    button("cmd_b").click();
    fixture_.click("cmd_image");
    auto* preview = fixture_.dialog().findChild<quelo::ClockImagePreview*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("時計のｲﾒｰｼﾞ"));
    EXPECT_EQ(preview->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(preview->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(preview->picture().size(), QSize(177, 177)) << "181 x 181 inside its border";
    // The corner lies outside the clock and shows the background chosen above.
    EXPECT_EQ(preview->picture().pixel(0, 0), 0x00C000u);

    const quelo::ClockSettings choices = fixture_.dialog().choices();
    const auto expected =
        quelo::ComposePreview(choices, quelo::PreviewGeometryOf(choices, 15, QSize(181, 181)),
                              QTime(15, 40, 10), QSize(177, 177), QApplication::font());
    EXPECT_EQ(preview->picture().image(), expected.image());
    EXPECT_TRUE(fixture_.store().writes.empty());
    preview->close();
}

} // namespace

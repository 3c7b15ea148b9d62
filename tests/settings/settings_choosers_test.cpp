// SPDX-License-Identifier: MIT
#include "tests/settings/dialog_fixture.h"

#include "queloclock/settings/colour_swatch.h"
#include "tests/support/main_loop.h"
#include "tests/support/wait.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using tests::DialogFixture;

// The dialog of that type that stands open over the settings dialog, if any.
template <typename Dialog> Dialog* OpenOver(const QWidget& owner) {
    for (Dialog* dialog : owner.findChildren<Dialog*>(Qt::FindDirectChildrenOnly)) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

void ChooseByName(QFileDialog& chooser, const QString& name) {
    chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    chooser.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
}

// The settings dialog with the system's own choosers, a folder of chimes to choose from.
class SettingsChoosers : public ::testing::Test {
  protected:
    quelo::SettingsDialog& open() {
        quelo::SettingsDialog& dialog = fixture_.open(false, DialogFixture::Choosers::System);
        fixture_.app().lastWavFolder() = folder_.path();
        return dialog;
    }
    QString writeChime(const QString& name) {
        const QString path = folder_.filePath(name);
        tests::WriteSineWav(path, 0.1);
        return path;
    }
    QAbstractButton& button(const char* name) { return fixture_.control<QAbstractButton>(name); }

    DialogFixture fixture_;
    QTemporaryDir folder_;
};

// A slot's chooser opens from the main loop and leaves it running; what the user picks in it goes
// through the same checks as before, in the same order: a path too long for the chime file is
// refused, then a file that does not play, and otherwise the slot takes it.
TEST_F(SettingsChoosers, AFileChosenInTheChooserGoesThroughTheChecksInOrder) {
    const QString bell = writeChime(QStringLiteral("bell.wav"));
    const QString dull = writeChime(QStringLiteral("dull.wav"));
    const QString longName = QString(250, u'l') + QStringLiteral(".wav");
    const QString tooLong = writeChime(longName);
    fixture_.recordedSound().unplayable = {dull, tooLong};
    struct Case {
        const char* what;
        std::function<void(QFileDialog&)> answer;
        QString set;        // what the slot holds after
        QString warning;    // a part of the warning that opens, if one does
        QString warnedPath; // the path the warning names
    };
    const std::vector<Case> cases{
        {"a playable file", [](QFileDialog& c) { ChooseByName(c, QStringLiteral("bell.wav")); },
         bell, QString(), QString()},
        {"cancelled", [](QFileDialog& c) { c.reject(); }, QString(), QString(), QString()},
        {"a file that does not play",
         [](QFileDialog& c) { ChooseByName(c, QStringLiteral("dull.wav")); }, QString(),
         QStringLiteral("再生できない"), dull},
        {"a path too long, which is refused before it is played",
         [&](QFileDialog& c) { ChooseByName(c, longName); }, QString(),
         QStringLiteral("ﾊﾟｽが長すぎる"), tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quelo::SettingsDialog& dialog = open();
        bool answered = false;
        int depth = 0;
        int choosers = 0;
        QString warned;
        const bool settled = tests::RunMainLoopUntil(
            [&] { button("Cmd_Set3").click(); },
            [&] {
                if (auto* box = OpenOver<QMessageBox>(dialog)) {
                    warned = box->text();
                    box->accept();
                    return true;
                }
                auto* chooser = OpenOver<QFileDialog>(dialog);
                if (!chooser) {
                    return answered;
                }
                depth = std::max(depth, tests::EventLoopDepth());
                // A second click finds the same chooser.
                button("Cmd_Set3").click();
                choosers = static_cast<int>(dialog.findChildren<QFileDialog*>().size());
                answered = true;
                c.answer(*chooser);
                return c.warning.isEmpty();
            });
        EXPECT_TRUE(settled);
        EXPECT_EQ(depth, 1) << "the chooser ran a loop of its own";
        EXPECT_EQ(choosers, 1);
        EXPECT_EQ(dialog.chimes().isSet(3), !c.set.isEmpty());
        if (!c.set.isEmpty()) {
            EXPECT_EQ(dialog.chimes().path(3), c.set);
            EXPECT_EQ(fixture_.control<QLabel>("wav_path").text(), c.set);
            EXPECT_EQ(fixture_.app().lastWavFolder(), QFileInfo(c.set).absolutePath());
        }
        EXPECT_TRUE(warned.contains(c.warning) && warned.contains(c.warnedPath))
            << warned.toStdString();
        EXPECT_EQ(warned.isEmpty(), c.warning.isEmpty()) << warned.toStdString();
        const bool playedTooLong = std::find(fixture_.recordedSound().checked.begin(),
                                             fixture_.recordedSound().checked.end(),
                                             tooLong) != fixture_.recordedSound().checked.end();
        EXPECT_FALSE(playedTooLong) << "a path too long was decoded";
        dialog.close();
        EXPECT_TRUE(fixture_.dialogClosed());
    }
}

// A colour picked in the chooser reaches its target; a cancel changes nothing.
TEST_F(SettingsChoosers, AColourPickedInTheChooserReachesItsTarget) {
    quelo::SettingsDialog& dialog = open();
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "taken" : "cancelled");
        button("cmd_c2").click();
        QColorDialog* chooser = OpenOver<QColorDialog>(dialog);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->windowModality(), Qt::WindowModal);
        chooser->setCurrentColor(QColor(0x11, 0x22, 0x33));
        accept ? chooser->accept() : chooser->reject();
        EXPECT_EQ(fixture_.control<quelo::ColourSwatch>("Pic_M2").colour(),
                  accept ? 0x332211u : 0x808000u);
    }
}

// The settings dialog may close while a chooser stands open over it (OK and Cancel called by
// the program, the clock's end): the chooser goes with it, OK still keeps what was set, and no
// answer comes to the dialog that has gone. Run under the sanitizers too.
TEST(SettingsDialogClosing, WhileAChooserStandsOpenTakesTheChooserWithIt) {
    const std::vector<std::pair<const char*, const char*>> choosers{{"file chooser", "Cmd_Set3"},
                                                                    {"colour chooser", "cmd_c2"}};
    const std::vector<std::pair<const char*, std::function<void(DialogFixture&)>>> closings{
        {"ｷｬﾝｾﾙ", [](DialogFixture& f) { f.click("cmd_can"); }},
        {"設 定", [](DialogFixture& f) { f.click("cmd_ok"); }},
        {"close box", [](DialogFixture& f) { f.dialog().close(); }},
        {"deleted", [](DialogFixture& f) { delete &f.dialog(); }},
    };
    for (const auto& [chooserName, opener] : choosers) {
        for (const auto& [closing, close] : closings) {
            SCOPED_TRACE(std::string(chooserName) + ", " + closing);
            DialogFixture fixture;
            quelo::SettingsDialog& dialog = fixture.open(false, DialogFixture::Choosers::System);
            fixture.click(opener);
            QPointer<QDialog> chooser = OpenOver<QFileDialog>(dialog);
            if (!chooser) {
                chooser = OpenOver<QColorDialog>(dialog);
            }
            ASSERT_TRUE(chooser) << "no chooser opened";
            close(fixture);
            EXPECT_TRUE(tests::waitUntil([&] { return fixture.dialogClosed(); }));
            EXPECT_TRUE(tests::waitUntil([&] { return chooser.isNull(); }))
                << "the chooser outlived the dialog";
            EXPECT_EQ(fixture.store().writes.empty(), std::string(closing) != "設 定");
        }
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#include "common/toolkit_translations.h"
#include "queloclock/settings/choosers.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Checks the real file chooser and the message box for a refused sound, above all that their texts
// are Japanese. Both calls hold the test until their dialog closes, so WhenShown must be armed
// beforehand: its timer fires inside the dialog's own event loop, runs the checks and rejects the
// dialog, which lets the call return. Results come back through variables the check captures by
// reference. The toolkit's translations are loaded once for the suite.
bool HasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
}

// Runs the check on the first modal dialog of the type once it shows, then closes it.
template <typename Dialog> void WhenShown(std::function<void(Dialog&)> check) {
    auto* poll = new QTimer;
    // The check is copied into the handler, because WhenShown has returned long before the dialog
    // appears.
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
        // The cast gives null both when no modal dialog is open and when it is of another type;
        // the timer then tries again 20 ms later.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before the check runs, so that events handled during the check cannot start
            // it a second time. The timer is inside its own signal here, hence deleteLater.
            poll->stop();
            poll->deleteLater();
            check(*dialog);
            // A failed ASSERT inside the check leaves just the check, so the dialog is still
            // closed and the test does not hang.
            dialog->reject();
        }
    });
    poll->start(20);
}

class ChimeChooser : public ::testing::Test {
  protected:
    // The result is merely kept here; the test that needs the toolkit's Japanese texts asserts it.
    static void SetUpTestSuite() { translated = common::LoadToolkitTranslations(); }
    static inline bool translated = false;
    QWidget owner;
};

// The toolkit's own texts in the chooser read in Japanese, like the rest of the programs.
TEST_F(ChimeChooser, SpeaksJapaneseOffersEverySoundFormatAndTheSoundFolders) {
    ASSERT_TRUE(translated) << "qtbase_ja is not installed";
    QTemporaryDir chimes;
    quelo::SystemWavFileChooser chooser(chimes.path());
    bool seen = false;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ﾌｧｲﾙを選択"));
        EXPECT_EQ(dialog.nameFilters(), quelo::ChimeFileFilters());
        EXPECT_TRUE(dialog.selectedNameFilter().startsWith(QStringLiteral("wav ﾌｧｲﾙ")))
            << "the WAV filter comes first";
        EXPECT_EQ(dialog.directory().absolutePath(), QFileInfo(chimes.path()).absoluteFilePath());
        const QList<QUrl> side = dialog.sidebarUrls();
        EXPECT_TRUE(side.contains(QUrl::fromLocalFile(chimes.path())));
        // The system sound folder is expected in the sidebar just on machines that have it.
        if (QFileInfo(QStringLiteral("/usr/share/sounds")).isDir()) {
            EXPECT_TRUE(side.contains(QUrl::fromLocalFile(QStringLiteral("/usr/share/sounds"))));
        }
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        for (QAbstractButton* button : buttons->buttons()) {
            EXPECT_TRUE(HasJapanese(button->text())) << button->text().toStdString();
        }
        auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        // This label and the tree view below are named parts of Qt's own file dialog; a native
        // dialog would not have them, and the test would fail here.
        ASSERT_TRUE(lookIn);
        EXPECT_TRUE(HasJapanese(lookIn->text())) << lookIn->text().toStdString();
        auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(details);
        // Column 0 holds the file names and is left out; the columns after it must widen to their
        // contents.
        for (int column = 1; column < details->header()->count(); ++column) {
            EXPECT_EQ(details->header()->sectionResizeMode(column), QHeaderView::ResizeToContents)
                << "column " << column << " may cut its text";
        }
    });
    // The rejected dialog counts as a cancel and gives no path.
    EXPECT_FALSE(chooser.choose(owner, chimes.path()));
    // Without this, a dialog that did not appear would leave the expectations above unrun and the
    // test green.
    EXPECT_TRUE(seen) << "no file chooser was shown";
}

// The message of a refused file says in Japanese that it does not play, why, and which file.
TEST_F(ChimeChooser, SaysInJapaneseThatAFileDoesNotPlay) {
    quelo::SystemWavFileChooser chooser;
    QString text;
    // The text is copied out while the box is open, for the checks that follow its closing.
    WhenShown<QMessageBox>([&](QMessageBox& box) { text = box.text(); });
    chooser.refuseUnplayable(owner, QStringLiteral("/snd/cut.ogg"), platform::SoundFault::Damaged);
    EXPECT_TRUE(text.contains(QStringLiteral("再生できない"))) << text.toStdString();
    EXPECT_TRUE(text.contains(quelo::UnplayableReason(platform::SoundFault::Damaged)));
    EXPECT_TRUE(text.contains(QStringLiteral("/snd/cut.ogg")));
}

} // namespace

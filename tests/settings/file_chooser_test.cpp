// SPDX-License-Identifier: MIT
#include "common/interface_language.h"
#include "queloclock/settings/choosers.h"
#include "tests/support/main_loop.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What the chooser answered, if it did.
using FileAnswer = std::optional<std::optional<QString>>;
const FileAnswer kCancelled(std::in_place, std::nullopt);

// Checks the real file chooser and the message box for a refused sound, above all that their texts
// are Japanese. Both calls hold the test until their dialog closes, so WhenShown must be armed
// beforehand: its timer fires inside the dialog's own event loop, runs the checks and rejects the
// dialog, which lets the call return. Results come back through variables the check captures by
// reference. The toolkit's translations are loaded once for the suite.
bool HasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
}

// The owner's dialog of that type that stands open, if any.
template <typename Dialog> Dialog* OpenDialog(const QWidget& owner) {
    for (Dialog* dialog : owner.findChildren<Dialog*>(Qt::FindDirectChildrenOnly)) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

template <typename Dialog> int DialogsOf(const QWidget& owner) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return static_cast<int>(owner.findChildren<Dialog*>(Qt::FindDirectChildrenOnly).size());
}

void Click(QFileDialog& dialog, QDialogButtonBox::StandardButton which) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(buttons && buttons->button(which));
    buttons->button(which)->click();
}

void TypeName(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(edit);
    edit->setText(name);
}

class ChimeChooser : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        translated =
            common::LoadTranslations(common::InterfaceLanguage::Japanese, QString(), QString())
                .toolkit;
    }

    // A chime file in a folder of its own.
    QString writeChime(const QString& name) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        return path;
    }

    // Opens the chooser from the main loop and, once it stands open, notes the loop's depth and
    // hands it to `act` from the loop's turns until `act` says it has answered it; runs until the
    // chooser has answered.
    FileAnswer chooseFromMainLoop(const std::function<bool(QFileDialog&)>& act) {
        FileAnswer answer;
        bool acted = false;
        const bool answered = tests::RunMainLoopUntil(
            [&] {
                chooser.choose(owner, folder.path(),
                               [&](std::optional<QString> chosen) { answer = chosen; });
                openWhenChooseReturned = OpenDialog<QFileDialog>(owner) != nullptr;
                answeredWhenChooseReturned = answer.has_value();
            },
            [&] {
                if (auto* dialog = OpenDialog<QFileDialog>(owner); dialog && !acted) {
                    depthWhileOpen = std::max(depthWhileOpen, tests::EventLoopDepth());
                    acted = act(*dialog);
                }
                return answer.has_value();
            });
        EXPECT_TRUE(answered) << "the chooser did not answer";
        return answer;
    }

    static inline bool translated = false;
    QTemporaryDir folder;
    quelo::SystemWavFileChooser chooser{folder.path()};
    QWidget owner;
    bool openWhenChooseReturned = false;
    bool answeredWhenChooseReturned = true;
    int depthWhileOpen = 0;
};

// The toolkit's own texts in the chooser read in Japanese, like the rest of the programs.
TEST_F(ChimeChooser, SpeaksJapaneseOffersEverySoundFormatAndTheSoundFolders) {
    ASSERT_TRUE(translated) << "qtbase_ja is not installed";
    const FileAnswer answer = chooseFromMainLoop([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ﾌｧｲﾙを選択"));
        EXPECT_EQ(dialog.nameFilters(), quelo::ChimeFileFilters());
        EXPECT_TRUE(dialog.selectedNameFilter().startsWith(QStringLiteral("wav ﾌｧｲﾙ")))
            << "the WAV filter comes first";
        EXPECT_EQ(dialog.directory().absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
        const QList<QUrl> side = dialog.sidebarUrls();
        EXPECT_TRUE(side.contains(QUrl::fromLocalFile(folder.path())));
        if (QFileInfo(QStringLiteral("/usr/share/sounds")).isDir()) {
            EXPECT_TRUE(side.contains(QUrl::fromLocalFile(QStringLiteral("/usr/share/sounds"))));
        }
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        EXPECT_TRUE(buttons);
        for (QAbstractButton* button : buttons ? buttons->buttons() : QList<QAbstractButton*>()) {
            EXPECT_TRUE(HasJapanese(button->text())) << button->text().toStdString();
        }
        auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        EXPECT_TRUE(lookIn && HasJapanese(lookIn->text()));
        auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        EXPECT_TRUE(details);
        for (int column = 1; details && column < details->header()->count(); ++column) {
            EXPECT_EQ(details->header()->sectionResizeMode(column), QHeaderView::ResizeToContents)
                << "column " << column << " may cut its text";
        }
        dialog.reject();
        return true;
    });
    EXPECT_EQ(answer, kCancelled);
}

// The chooser opens window-modal and returns at once; the main loop itself runs while it stands
// (a loop of its own would run at depth two), and the answer comes from the dialog's own buttons.
TEST_F(ChimeChooser, AnswersFromTheMainLoopWithTheFileOrNothing) {
    const QString bell = writeChime(QStringLiteral("bell.wav"));
    struct Case {
        const char* what;
        std::function<bool(QFileDialog&)> act;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {"a name typed and Open clicked",
         [](QFileDialog& d) {
             TypeName(d, QStringLiteral("bell.wav"));
             Click(d, QDialogButtonBox::Open);
             return true;
         },
         bell},
        {"the file clicked in the list once listed, and Open clicked",
         [&](QFileDialog& d) {
             auto* list = d.findChild<QListView*>(QStringLiteral("listView"));
             auto* files = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
             const QModelIndex index = files ? files->index(bell) : QModelIndex();
             if (!index.isValid() || files->rowCount(index.parent()) == 0) {
                 return false;
             }
             list->setCurrentIndex(index);
             Click(d, QDialogButtonBox::Open);
             return true;
         },
         bell},
        {"Cancel clicked",
         [](QFileDialog& d) {
             Click(d, QDialogButtonBox::Cancel);
             return true;
         },
         std::nullopt},
        {"closed by its frame",
         [](QFileDialog& d) {
             d.close();
             return true;
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileAnswer answer = chooseFromMainLoop(c.act);
        EXPECT_TRUE(openWhenChooseReturned) << "choose returned before the chooser opened";
        EXPECT_FALSE(answeredWhenChooseReturned) << "the chooser answered before it was used";
        EXPECT_EQ(depthWhileOpen, 1) << "the chooser ran a loop of its own";
        EXPECT_EQ(answer, FileAnswer(c.expected));
        EXPECT_EQ(DialogsOf<QFileDialog>(owner), 0) << "the closed chooser was not deleted";
    }
}

// The chooser stands window-modal over its owner.
TEST_F(ChimeChooser, HoldsItsOwnerWhileItStands) {
    chooseFromMainLoop([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog.parentWidget(), &owner);
        dialog.reject();
        return true;
    });
}

// A name of no file is refused by a warning over the chooser, which stays open; the main loop
// runs on meanwhile. The toolkit keeps Open disabled for such a name, but a file can go between
// its listing and the click, and its own warning would run a loop of its own.
TEST_F(ChimeChooser, ANameOfNoFileIsRefusedWithoutALoopOfItsOwn) {
    ASSERT_TRUE(translated) << "qtbase_ja is not installed";
    const QString bell = writeChime(QStringLiteral("bell.wav"));
    QString warned;
    int depthAtWarning = 0;
    const FileAnswer answer = chooseFromMainLoop([&](QFileDialog& dialog) {
        TypeName(dialog, QStringLiteral("gone.wav"));
        static_cast<QDialog&>(dialog).accept();
        depthAtWarning = tests::EventLoopDepth();
        auto* box = OpenDialog<QMessageBox>(dialog);
        EXPECT_TRUE(box) << "no warning";
        EXPECT_TRUE(dialog.isVisible()) << "the chooser stays open";
        if (box) {
            warned = box->text();
            EXPECT_EQ(box->windowModality(), Qt::WindowModal);
            box->accept();
        }
        TypeName(dialog, QStringLiteral("bell.wav"));
        Click(dialog, QDialogButtonBox::Open);
        return true;
    });
    EXPECT_EQ(depthAtWarning, 1);
    EXPECT_TRUE(warned.contains(QStringLiteral("gone.wav"))) << warned.toStdString();
    EXPECT_TRUE(HasJapanese(warned)) << "the toolkit's own text, translated";
    EXPECT_EQ(answer, FileAnswer(bell));
}

// The chooser's context menu opens with popup() and its delete asks in a window-modal question:
// the toolkit's own runs a loop of its own for each. "No" keeps the file, "Yes" deletes it.
TEST_F(ChimeChooser, ItsContextMenuAndDeleteQuestionRunNoLoopOfTheirOwn) {
    ASSERT_TRUE(translated) << "qtbase_ja is not installed";
    const QString bell = writeChime(QStringLiteral("bell.wav"));
    enum class Step { Listing, Menu, Question, Done };
    Step step = Step::Listing;
    int menus = 0;
    QStringList entries;
    std::vector<int> depths;
    std::vector<bool> keptAfter;
    const FileAnswer answer = chooseFromMainLoop([&](QFileDialog& dialog) {
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        auto* files = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
        const QModelIndex index = files ? files->index(bell) : QModelIndex();
        depths.push_back(tests::EventLoopDepth());
        switch (step) {
        case Step::Listing:
            if (!index.isValid() || files->rowCount(index.parent()) == 0) {
                return false;
            }
            list->setCurrentIndex(index);
            // From a turn of its own, so that a loop it ran would still be polled here.
            QTimer::singleShot(0, list, [list, at = list->visualRect(index).center()] {
                emit list->customContextMenuRequested(at);
            });
            step = Step::Menu;
            return false;
        case Step::Menu: {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                return false;
            }
            ++menus;
            entries.clear();
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator()) {
                    entries.append(action->text());
                }
            }
            QAction* remove = dialog.findChild<QAction*>(QStringLiteral("qt_delete_action"));
            EXPECT_TRUE(remove && menu->actions().contains(remove) && remove->isEnabled());
            menu->close();
            if (remove) {
                QTimer::singleShot(0, remove, &QAction::trigger);
            }
            step = Step::Question;
            return false;
        }
        case Step::Question: {
            auto* question = OpenDialog<QMessageBox>(dialog);
            if (!question) {
                return false;
            }
            EXPECT_EQ(question->windowModality(), Qt::WindowModal);
            EXPECT_TRUE(question->text().contains(QStringLiteral("bell.wav")));
            const bool yes = !keptAfter.empty();
            question->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            keptAfter.push_back(QFileInfo::exists(bell));
            step = yes ? Step::Done : Step::Listing;
            return false;
        }
        case Step::Done:
            dialog.reject();
            return true;
        }
        return true;
    });
    EXPECT_EQ(answer, kCancelled);
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(entries.size(), 4) << entries.join(u'|').toStdString();
    for (const QString& entry : entries) {
        EXPECT_TRUE(HasJapanese(entry)) << entry.toStdString();
    }
    EXPECT_EQ(keptAfter, (std::vector<bool>{true, false})) << "No keeps the file, Yes deletes it";
    EXPECT_EQ(*std::max_element(depths.begin(), depths.end()), 1)
        << "the menu or the question ran a loop of its own";
}

// A folder of the "look in" list that has gone is reported by a warning over the chooser, which
// stays where it is; the toolkit's own warning runs a loop of its own.
TEST_F(ChimeChooser, AFolderOfTheLookInListThatHasGoneIsReportedWithoutALoopOfItsOwn) {
    ASSERT_TRUE(translated) << "qtbase_ja is not installed";
    const QString gone = folder.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    bool picked = false;
    QString warned;
    int depth = 0;
    FileAnswer answer;
    const bool answered = tests::RunMainLoopUntil(
        [&] {
            chooser.choose(owner, gone, [&](std::optional<QString> chosen) { answer = chosen; });
        },
        [&] {
            auto* dialog = OpenDialog<QFileDialog>(owner);
            if (!dialog) {
                return answer.has_value();
            }
            depth = std::max(depth, tests::EventLoopDepth());
            auto* lookIn = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
            if (!picked && lookIn) {
                picked = true;
                EXPECT_TRUE(QDir(gone).removeRecursively());
                // From a turn of its own, so that a loop it ran would still be polled here.
                QTimer::singleShot(0, lookIn, [lookIn] {
                    lookIn->setCurrentIndex(0);
                    emit lookIn->textActivated(lookIn->itemText(0));
                });
            } else if (auto* box = OpenDialog<QMessageBox>(*dialog)) {
                warned = box->text();
                EXPECT_EQ(box->windowModality(), Qt::WindowModal);
                box->accept();
                dialog->reject();
            }
            return false;
        });
    EXPECT_TRUE(answered);
    EXPECT_EQ(depth, 1) << "the warning ran a loop of its own";
    EXPECT_TRUE(warned.contains(gone)) << warned.toStdString();
    EXPECT_TRUE(HasJapanese(warned)) << "the toolkit's own text, translated";
    EXPECT_EQ(answer, kCancelled);
}

// A second call while the chooser stands open opens no second chooser and gives no second
// answer; the first answers as usual.
TEST_F(ChimeChooser, ASecondCallWhileOpenOpensNoSecondChooser) {
    int secondAnswers = 0;
    int chooserCount = 0;
    const FileAnswer answer = chooseFromMainLoop([&](QFileDialog& dialog) {
        chooser.choose(owner, folder.path(), [&](std::optional<QString>) { ++secondAnswers; });
        chooserCount = DialogsOf<QFileDialog>(owner);
        dialog.reject();
        return true;
    });
    EXPECT_EQ(chooserCount, 1);
    EXPECT_EQ(answer, kCancelled);
    EXPECT_EQ(secondAnswers, 0);
}

// An owner that goes while the chooser stands open takes the chooser with it, and no answer comes.
TEST_F(ChimeChooser, AnOwnerThatGoesTakesTheOpenChooserWithIt) {
    auto goner = std::make_unique<QWidget>();
    QPointer<QFileDialog> opened;
    int answers = 0;
    const bool gone = tests::RunMainLoopUntil(
        [&] {
            chooser.choose(*goner, folder.path(), [&](std::optional<QString>) { ++answers; });
            opened = OpenDialog<QFileDialog>(*goner);
        },
        [&] {
            if (opened && goner) {
                goner.reset();
            }
            return !goner;
        });
    ASSERT_TRUE(gone);
    EXPECT_TRUE(tests::waitUntil([&] { return opened.isNull(); }))
        << "the chooser outlived its owner";
    EXPECT_EQ(answers, 0);
}

// The messages about a refused file say in Japanese why, and which file; they open over the
// owner and return at once.
TEST_F(ChimeChooser, SaysInJapaneseWhyAFileIsRefused) {
    const QString longPath = "/" + QString(300, u'a') + ".wav";
    struct Case {
        const char* what;
        std::function<void()> refuse;
        std::vector<QString> said;
    };
    const std::vector<Case> cases{
        {"does not play",
         [&] {
             chooser.refuseUnplayable(owner, QStringLiteral("/snd/cut.ogg"),
                                      platform::SoundFault::Damaged);
         },
         {QStringLiteral("再生できない"), quelo::UnplayableReason(platform::SoundFault::Damaged),
          QStringLiteral("/snd/cut.ogg")}},
        {"too long",
         [&] { chooser.refuseTooLong(owner, longPath); },
         {QStringLiteral("ﾊﾟｽが長すぎる"), QStringLiteral("255ﾊﾞｲﾄ"), longPath}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.refuse();
        QMessageBox* box = OpenDialog<QMessageBox>(owner);
        ASSERT_TRUE(box) << "no message stands open";
        EXPECT_EQ(box->windowTitle(), QStringLiteral("ﾌｧｲﾙを選択"));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        for (const QString& part : c.said) {
            EXPECT_TRUE(box->text().contains(part)) << box->text().toStdString();
        }
        box->button(QMessageBox::Ok)->click();
        EXPECT_EQ(DialogsOf<QMessageBox>(owner), 0) << "the message was not deleted";
    }
}

} // namespace

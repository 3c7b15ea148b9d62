// SPDX-License-Identifier: MIT
#include "common/interface_language.h"
#include "lomarclock/clock_menu.h"
#include "lomarclock/clock_window.h"
#include "lomarclock/settings_dialog.h"
#include "queloclock/desktop_setup.h"
#include "queloclock/face/clock_menu.h"
#include "queloclock/settings/choosers.h"
#include "queloclock/settings/clock_image_preview.h"
#include "tests/lomarclock/app_fixture.h"
#include "tests/settings/dialog_fixture.h"
#include "tests/support/wait.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTranslator>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using common::InterfaceLanguage;

// The programs' English texts, loaded from beside the executable as the programs load them, for
// as long as the object lives; Japanese loads nothing.
class Speaking {
  public:
    explicit Speaking(InterfaceLanguage language) {
        if (language == InterfaceLanguage::Japanese) {
            return;
        }
        const QString folder =
            common::TranslationsFolder(QCoreApplication::applicationDirPath(), QString());
        for (const char* program : {"queloclock", "lomarclock"}) {
            auto translator = std::make_unique<QTranslator>();
            const bool installed =
                translator->load(QString::fromLatin1(program) + QStringLiteral("_en"), folder) &&
                QCoreApplication::installTranslator(translator.get());
            loaded_ = loaded_ && installed;
            translators_.push_back(std::move(translator));
        }
    }
    ~Speaking() {
        for (const auto& translator : translators_) {
            QCoreApplication::removeTranslator(translator.get());
        }
    }
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;

    bool loaded() const { return loaded_; }

  private:
    std::vector<std::unique_ptr<QTranslator>> translators_;
    bool loaded_ = true;
};

std::string Name(InterfaceLanguage language) {
    return language == InterfaceLanguage::Japanese ? "Japanese" : "English";
}

// Kana, half-width katakana, ideographs and full-width forms; the middle dot of "1・13" and the
// ideographic space are punctuation that both languages share.
bool HasJapanese(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3040 && u <= 0x30FF && u != 0x30FB) || (u >= 0x4E00 && u <= 0x9FFF) ||
            (u >= 0xFF01 && u <= 0xFF9F)) {
            return true;
        }
    }
    return false;
}

QString TextOf(const QWidget& widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return label->text();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) {
        return box->title();
    }
    return {};
}

// How far a control stands out of its parent, which cuts it there.
int OutOfParent(const QWidget& widget) {
    const QWidget* parent = widget.parentWidget();
    return parent && !widget.isWindow()
               ? std::max(0, widget.geometry().right() + 1 - parent->width())
               : 0;
}

// How much wider the control's text is than the room its style gives it; 0 when it all shows.
int Overflow(const QWidget& widget) {
    const QString text = TextOf(widget);
    const QStyle& style = *widget.style();
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = text;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label =
            style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return std::max(0, label.right() + 1 - box->width());
    }
    const QFontMetrics metrics(widget.font());
    int needed = 0;
    for (const QString& line : QString(text).remove(u'&').split(u'\n')) {
        needed = std::max(needed, metrics.horizontalAdvance(line));
    }
    QRect room = widget.contentsRect();
    QStyleOptionButton option;
    option.initFrom(&widget);
    option.text = text;
    if (qobject_cast<const QCheckBox*>(&widget)) {
        room = style.subElementRect(QStyle::SE_CheckBoxContents, &option, &widget);
    } else if (qobject_cast<const QRadioButton*>(&widget)) {
        room = style.subElementRect(QStyle::SE_RadioButtonContents, &option, &widget);
    } else if (qobject_cast<const QPushButton*>(&widget)) {
        room = style.subElementRect(QStyle::SE_PushButtonContents, &option, &widget);
    } else if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        room.adjust(label->margin(), 0, -label->margin(), 0);
    }
    return std::max(0, needed - room.width());
}

// A caption has a letter in it; the numbers in the colour swatches and the marks of the chime
// slots are samples, the same in both languages, drawn in the desktop's own font.
bool IsCaption(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Every caption of the window and its controls: none is cut, and in English none is Japanese.
void ExpectWholeTexts(const QWidget& window, InterfaceLanguage language) {
    if (language == InterfaceLanguage::English) {
        EXPECT_FALSE(HasJapanese(window.windowTitle())) << window.windowTitle().toStdString();
    }
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const QString text = TextOf(*control);
        if (!IsCaption(text)) {
            continue;
        }
        const std::string shown = control->objectName().toStdString() + " \"" + text.toStdString() +
                                  "\" in " + Name(language);
        EXPECT_EQ(Overflow(*control), 0) << shown << " is cut (pixels over)";
        EXPECT_EQ(OutOfParent(*control), 0) << shown << " stands out of its frame (pixels)";
        if (language == InterfaceLanguage::English) {
            EXPECT_FALSE(HasJapanese(text)) << shown;
        }
    }
}

QStringList Captions(const QMenu& menu) {
    QStringList captions;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            captions << action->text();
        }
    }
    return captions;
}

void PressAccessKey(QMenu& menu, Qt::Key key, const char* letter) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(letter));
    QCoreApplication::sendEvent(&menu, &press);
}

class InterfaceTexts : public ::testing::TestWithParam<InterfaceLanguage> {
  protected:
    void SetUp() override {
        quelo::SubstituteFonts();
        ASSERT_TRUE(speaking_.loaded()) << "no English .qm beside the test";
    }
    bool english() const { return GetParam() == InterfaceLanguage::English; }

  private:
    Speaking speaking_{GetParam()};
};

// Each command of the ball clock's menu under its caption, chosen by its access key.
TEST_P(InterfaceTexts, BallClockMenuCaptionsAndAccessKeys) {
    using Command = quelo::ClockMenu::Command;
    struct Case {
        Qt::Key key;
        const char* letter;
        Command command;
    };
    const std::vector<Case> cases = english()
                                        ? std::vector<Case>{{Qt::Key_S, "s", Command::Settings},
                                                            {Qt::Key_U, "u", Command::Quiet},
                                                            {Qt::Key_T, "t", Command::TopMost},
                                                            {Qt::Key_V, "v", Command::About},
                                                            {Qt::Key_Q, "q", Command::Quit}}
                                        : std::vector<Case>{{Qt::Key_M, "m", Command::Settings},
                                                            {Qt::Key_Q, "q", Command::Quiet},
                                                            {Qt::Key_N, "n", Command::TopMost},
                                                            {Qt::Key_V, "v", Command::About},
                                                            {Qt::Key_E, "e", Command::Quit}};
    EXPECT_EQ(Captions(quelo::ClockMenu()),
              english() ? QStringList({"&Settings...", "Q&uiet Times...", "Always on &Top",
                                       "&Version Info", "&Quit"})
                        : QStringList({"設定変更(&M)...", "静かにする時(&Q)...",
                                       "常に手前に表示(&N)", "Version情報(&V)", "終了(&E)"}));
    for (const Case& c : cases) {
        quelo::ClockMenu menu;
        std::vector<Command> chosen;
        QObject::connect(&menu, &quelo::ClockMenu::chosen,
                         [&](Command command) { chosen.push_back(command); });
        menu.popUp(QPoint(10, 10), false);
        PressAccessKey(menu, c.key, c.letter);
        EXPECT_EQ(chosen, std::vector{c.command}) << c.letter;
    }
}

TEST_P(InterfaceTexts, PendulumClockMenuCaptionsAndAccessKeys) {
    struct Case {
        Qt::Key key;
        const char* letter;
        int command; // 0 settings, 1 always on top, 2 quit
    };
    const std::vector<Case> cases =
        english()
            ? std::vector<Case>{{Qt::Key_S, "s", 0}, {Qt::Key_T, "t", 1}, {Qt::Key_Q, "q", 2}}
            : std::vector<Case>{{Qt::Key_M, "m", 0}, {Qt::Key_N, "n", 1}, {Qt::Key_E, "e", 2}};
    EXPECT_EQ(Captions(lomar::ClockMenu().menu()),
              english() ? QStringList({"&Settings...", "Always on &Top", "&Quit"})
                        : QStringList({"設定変更(&M)...", "常に手前に表示(&N)", "終了(&E)"}));
    for (const Case& c : cases) {
        lomar::ClockMenu menu;
        std::vector<int> chosen;
        QObject::connect(&menu, &lomar::ClockMenu::settingsChosen, [&] { chosen.push_back(0); });
        QObject::connect(&menu, &lomar::ClockMenu::topMostChosen, [&] { chosen.push_back(1); });
        QObject::connect(&menu, &lomar::ClockMenu::quitChosen, [&] { chosen.push_back(2); });
        menu.popup(QPoint(10, 10), false);
        PressAccessKey(menu.menu(), c.key, c.letter);
        EXPECT_EQ(chosen, std::vector{c.command}) << c.letter;
    }
}

TEST_P(InterfaceTexts, BallClockSettingsDialogAndPreviewShowTheirWholeTexts) {
    tests::DialogFixture fixture;
    quelo::SettingsDialog& dialog = fixture.open();
    EXPECT_EQ(dialog.windowTitle(), english() ? QStringLiteral("Quelo Clock Settings")
                                              : QStringLiteral("Quelo時計の設定"));
    EXPECT_EQ(fixture.control<QPushButton>("cmd_ok").text(),
              english() ? QStringLiteral("OK") : QStringLiteral("設 定"));
    ExpectWholeTexts(dialog, GetParam());

    fixture.click("cmd_image");
    auto* preview = dialog.findChild<quelo::ClockImagePreview*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(tests::waitUntil([&] { return preview->isVisible(); }));
    EXPECT_EQ(preview->windowTitle(),
              english() ? QStringLiteral("Clock Preview") : QStringLiteral("時計のｲﾒｰｼﾞ"));
    ExpectWholeTexts(*preview, GetParam());
    preview->close();
}

TEST_P(InterfaceTexts, PendulumClockWindowAndSettingsDialogShowTheirWholeTexts) {
    lomartest::AppFixture fixture;
    lomar::LomarApp& app = fixture.start();
    EXPECT_EQ(app.clockWindow()->windowTitle(),
              english() ? QStringLiteral("Lomar Clock") : QStringLiteral("Lomar時計"));
    app.openSettingsDialog();
    lomar::SettingsDialog& dialog = *app.settingsDialog();
    ASSERT_TRUE(tests::waitUntil([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.windowTitle(), english() ? QStringLiteral("Lomar Clock Settings")
                                              : QStringLiteral("Lomar時計の設定"));
    EXPECT_EQ(dialog.cancelButton().text(),
              english() ? QStringLiteral("Cancel") : QStringLiteral("ｷｬﾝｾﾙ"));
    ExpectWholeTexts(dialog, GetParam());
    dialog.close();
}

// The chime chooser's filters keep their patterns, which the file chooser reads, in both
// languages; its refusals speak the language.
TEST_P(InterfaceTexts, ChimeChooserFiltersAndRefusals) {
    const QStringList filters = quelo::ChimeFileFilters();
    ASSERT_EQ(filters.size(), 3);
    EXPECT_TRUE(filters[0].endsWith(QStringLiteral(" (*.wav)")));
    EXPECT_TRUE(filters[1].endsWith(QStringLiteral(" (*.wav *.oga *.ogg *.flac *.mp3 *.opus)")));
    EXPECT_TRUE(filters[2].endsWith(QStringLiteral(" (*)")));
    EXPECT_EQ(filters[0],
              english() ? QStringLiteral("WAV files (*.wav)") : QStringLiteral("wav ﾌｧｲﾙ (*.wav)"));
    for (const platform::SoundFault fault :
         {platform::SoundFault::NotARegularFile, platform::SoundFault::Unreadable,
          platform::SoundFault::NotASound, platform::SoundFault::NoSound,
          platform::SoundFault::Damaged, platform::SoundFault::NoDevice}) {
        const QString reason = quelo::UnplayableReason(fault);
        EXPECT_EQ(HasJapanese(reason), !english()) << reason.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, InterfaceTexts,
                         ::testing::Values(InterfaceLanguage::Japanese, InterfaceLanguage::English),
                         [](const auto& language) { return Name(language.param); });

} // namespace

// SPDX-License-Identifier: MIT
#include "common/interface_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using common::InterfaceLanguage;

// The sessions people have, with the languages Qt lists for them: the messages locale decides
// whether LANGUAGE counts, the first listed language the programs have wins.
TEST(InterfaceLanguage, FollowsTheSessionsLocaleAndLanguages) {
    struct Case {
        const char* messagesLocale;
        QStringList uiLanguages;
        InterfaceLanguage expected;
    } const cases[] = {
        {"", {"C"}, InterfaceLanguage::Japanese},
        {"C", {"C"}, InterfaceLanguage::Japanese},
        {"POSIX", {"C"}, InterfaceLanguage::Japanese},
        {"C.UTF-8", {"C"}, InterfaceLanguage::Japanese},
        {"C.utf8", {"C"}, InterfaceLanguage::Japanese},
        // As with gettext, LANGUAGE is not read under the C locale.
        {"C", {"en", "en-Latn-US", "en-US"}, InterfaceLanguage::Japanese},
        {"ja_JP.UTF-8", {"ja-JP", "ja-Jpan-JP", "ja"}, InterfaceLanguage::Japanese},
        {"ja_JP.eucJP", {"ja-JP", "ja-Jpan-JP", "ja"}, InterfaceLanguage::Japanese},
        {"en_US.UTF-8", {"en-US", "en-Latn-US", "en"}, InterfaceLanguage::English},
        {"en_GB.UTF-8", {"en-GB", "en-Latn-GB", "en"}, InterfaceLanguage::English},
        {"de_DE.UTF-8", {"de-DE", "de-Latn-DE", "de"}, InterfaceLanguage::English},
        {"zh_CN.UTF-8", {"zh-CN", "zh-Hans-CN", "zh"}, InterfaceLanguage::English},
        {"xx_YY.UTF-8", {"xx-YY", "C"}, InterfaceLanguage::English},
        // LANGUAGE=ja over an English LANG, and the other way round.
        {"en_US.UTF-8", {"ja", "ja-Jpan-JP", "ja-JP"}, InterfaceLanguage::Japanese},
        {"ja_JP.UTF-8", {"en", "en-Latn-US", "en-US"}, InterfaceLanguage::English},
        // LANGUAGE=fr:ja: French is not there, Japanese is the next choice.
        {"fr_FR.UTF-8",
         {"fr", "fr-Latn-FR", "fr-FR", "ja", "ja-Jpan-JP"},
         InterfaceLanguage::Japanese},
        {"fr_FR.UTF-8", {"fr", "fr-Latn-FR", "en", "ja"}, InterfaceLanguage::English},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            common::ChooseInterfaceLanguage(QString::fromLatin1(c.messagesLocale), c.uiLanguages),
            c.expected)
            << c.messagesLocale << " " << c.uiLanguages.join(u',').toStdString();
    }
}

// The build tree's "translations" beside the executable comes first; without it the installed
// folder, given relative to the executable's.
TEST(InterfaceLanguage, TranslationsAreFoundInTheBuildTreeOrWhereInstalled) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const QString relative = QStringLiteral("../share/queloclock/translations");
    ASSERT_TRUE(QDir().mkpath(bin));
    EXPECT_EQ(common::TranslationsFolder(bin, relative),
              prefix.filePath(QStringLiteral("share/queloclock/translations")));
    ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/translations")));
    EXPECT_EQ(common::TranslationsFolder(bin, relative), bin + QStringLiteral("/translations"));
}

// In English the program's own texts come from the build tree; the toolkit's need nothing, its
// source texts being English.
TEST(InterfaceLanguage, EnglishLoadsTheProgramsTextsAndKeepsTheToolkitsOwn) {
    const common::TranslationsLoaded loaded = common::LoadTranslations(
        InterfaceLanguage::English, QStringLiteral("lomarclock"),
        common::TranslationsFolder(QCoreApplication::applicationDirPath(), QString()));
    EXPECT_TRUE(loaded.program) << "no lomarclock_en.qm beside the test";
    // The file chooser's own texts stay the toolkit's English.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_EQ(QCoreApplication::translate("lomar::ClockWindow", "Lomar時計"),
              QStringLiteral("Lomar Clock"));
}

} // namespace

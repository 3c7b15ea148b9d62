// SPDX-License-Identifier: MIT
#include "common/interface_language.h"

#include "platform/log_quote.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

namespace common {

namespace {

// "C", "C.UTF-8", "POSIX" and the like: the locale of no language.
bool IsNeutralLocale(const QString& locale) {
    const QString name = locale.section(u'.', 0, 0).section(u'@', 0, 0);
    return name.isEmpty() || name == u"C" || name == u"POSIX";
}

QString MessagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const QString value = qEnvironmentVariable(variable); !value.isEmpty()) {
            return value;
        }
    }
    return {};
}

bool Install(const QString& file, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace

InterfaceLanguage ChooseInterfaceLanguage(const QString& messagesLocale,
                                          const QStringList& uiLanguages) {
    if (IsNeutralLocale(messagesLocale)) {
        return InterfaceLanguage::Japanese;
    }
    for (const QString& tag : uiLanguages) {
        const QString language = tag.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (language == u"ja") {
            return InterfaceLanguage::Japanese;
        }
        if (language == u"en") {
            return InterfaceLanguage::English;
        }
    }
    return InterfaceLanguage::English;
}

InterfaceLanguage SessionInterfaceLanguage() {
    return ChooseInterfaceLanguage(MessagesLocale(), QLocale::system().uiLanguages());
}

QString TranslationsFolder(const QString& programFolder, const QString& relativeInstalled) {
    const QString built = programFolder + QStringLiteral("/translations");
    if (QFileInfo(built).isDir()) {
        return built;
    }
    return QDir::cleanPath(programFolder + u'/' + relativeInstalled);
}

TranslationsLoaded LoadTranslations(InterfaceLanguage language, const QString& program,
                                    const QString& folder) {
    if (language == InterfaceLanguage::Japanese) {
        return {true, Install(QStringLiteral("qtbase_ja"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))};
    }
    // The toolkit's source texts are English: its qtbase_en holds no message.
    return {Install(program + QStringLiteral("_en"), folder), true};
}

void LoadSessionTranslations(const QString& program, const QString& relativeInstalled) {
    const InterfaceLanguage language = SessionInterfaceLanguage();
    const QString folder =
        TranslationsFolder(QCoreApplication::applicationDirPath(), relativeInstalled);
    const TranslationsLoaded loaded = LoadTranslations(language, program, folder);
    if (!loaded.toolkit && language == InterfaceLanguage::Japanese) {
        qWarning("the toolkit's Japanese texts (qtbase_ja) are not installed: its dialogs are "
                 "in English");
    }
    if (!loaded.program) {
        qWarning("the English texts (%s_en.qm) are not found in %s: the interface stays in "
                 "Japanese",
                 qPrintable(program), qPrintable(platform::LogQuoted(folder)));
    }
}

} // namespace common

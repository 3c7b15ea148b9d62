// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace common {

// The programs' texts are written in Japanese; English is their one translation.
enum class InterfaceLanguage { Japanese, English };

// The language for a session whose messages locale (LC_ALL, else LC_MESSAGES, else LANG) and
// languages of choice (QLocale::uiLanguages, LANGUAGE first) are given. The C and POSIX locales
// and none at all keep Japanese and, as gettext does, leave LANGUAGE unread; otherwise the first
// listed language the programs have wins, and a list with neither gets English.
InterfaceLanguage ChooseInterfaceLanguage(const QString& messagesLocale,
                                          const QStringList& uiLanguages);

// The language for this process' environment.
InterfaceLanguage SessionInterfaceLanguage();

// The folder holding a program's translations: "translations" beside the executable in the build
// tree, else the installed folder given relative to the executable's.
QString TranslationsFolder(const QString& programFolder, const QString& relativeInstalled);

struct TranslationsLoaded {
    bool program = false; // the program's own texts; Japanese needs none and reports true
    bool toolkit = false; // the toolkit's texts; English, their source, needs none
};

// Installs the translations of the language into the running application: in English the
// program's own ("<program>_en.qm" from the folder), in Japanese the toolkit's (qtbase_ja).
TranslationsLoaded LoadTranslations(InterfaceLanguage language, const QString& program,
                                    const QString& folder);

// Speaks the session's language: loads its translations for the program, whose installed folder
// of translations is given relative to the executable's, and logs what could not be loaded.
void LoadSessionTranslations(const QString& program, const QString& relativeInstalled);

} // namespace common

// SPDX-License-Identifier: MIT
#include "tests/e2e/clock_places.h"
#include "tests/e2e/program.h"
#include "tests/e2e/x_display.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

// The variables a session's language comes from, as a test sets them: unset unless named.
using Session = std::map<const char*, const char*>;

std::string Shown(const Session& session) {
    std::string shown;
    for (const auto& [name, value] : session) {
        shown += std::string(name) + "=" + value + " ";
    }
    return shown.empty() ? "no locale at all" : shown;
}

void SpeakAs(e2e::Program& program, const Session& session) {
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        program.setEnvironment(QString::fromLatin1(name), QString());
    }
    for (const auto& [name, value] : session) {
        program.setEnvironment(QString::fromLatin1(name), QString::fromLatin1(value));
    }
}

QString TitleOf(const e2e::XDisplay& x, unsigned long window) {
    return QString::fromUtf8(x.bytesOf(window, "_NET_WM_NAME"));
}

// Whether one of the program's windows carries the title.
bool HasWindowTitled(const e2e::XDisplay& x, const e2e::Program& program, const QString& title) {
    const auto windows = x.windowsOf(program.pid());
    return std::any_of(windows.begin(), windows.end(),
                       [&](const e2e::TopWindow& w) { return TitleOf(x, w.id) == title; });
}

// The windows' titles tell which texts the program loaded.
TEST(InterfaceLanguageOfThePrograms, FollowsTheSessionsLocale) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    const QString english = QStringLiteral("Lomar Clock");
    const QString japanese = QStringLiteral("Lomar時計");
    const std::pair<Session, QString> cases[] = {
        {{{"LANG", "en_US.UTF-8"}}, english},
        {{{"LANG", "de_DE.UTF-8"}}, english},
        {{{"LANG", "C"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, english},
        {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en"}}, english},
        {{}, japanese},
        {{{"LANG", "C"}}, japanese},
        {{{"LANG", "POSIX"}}, japanese},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, japanese},
        {{{"LANG", "ja_JP.UTF-8"}}, japanese},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C"}}, japanese},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja"}}, japanese},
    };
    for (const auto& [session, title] : cases) {
        e2e::Program clock(QStringLiteral("lomarclock"));
        SpeakAs(clock, session);
        clock.start();
        EXPECT_TRUE(tests::waitUntil([&] { return HasWindowTitled(x, clock, title); }))
            << Shown(session) << "shows no window titled " << title.toStdString();
        // Neither its own texts nor the toolkit's are missing.
        EXPECT_FALSE(clock.errorOutput().contains("are not found") ||
                     clock.errorOutput().contains("are not installed"))
            << Shown(session) << clock.errorOutput().toStdString();
    }
}

// The menus' access keys of each language open the settings dialogs of that language.
TEST(InterfaceLanguageOfThePrograms, AccessKeysOpenTheSettingsDialogs) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    struct Case {
        Session session;
        const char* accessKey;
        QString lomarTitle;
        QString queloTitle;
    } const cases[] = {
        {{{"LANG", "en_US.UTF-8"}}, "s", "Lomar Clock Settings", "Quelo Clock Settings"},
        {{{"LANG", "ja_JP.UTF-8"}}, "m", "Lomar時計の設定", "Quelo時計の設定"},
    };
    for (const Case& c : cases) {
        e2e::Program lomar(QStringLiteral("lomarclock"));
        SpeakAs(lomar, c.session);
        lomar.start();
        std::vector<e2e::TopWindow> windows;
        ASSERT_TRUE(tests::waitUntil([&] {
            windows = x.windowsOf(lomar.pid());
            return windows.size() == 1;
        }));
        ASSERT_TRUE(e2e::click(windows.front().geometry.topLeft() + QPoint(48, 48), 3));
        ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(lomar.pid()).size() == 2; }))
            << "the menu did not open";
        ASSERT_TRUE(e2e::key(QString::fromLatin1(c.accessKey)));
        EXPECT_TRUE(tests::waitUntil([&] { return HasWindowTitled(x, lomar, c.lomarTitle); }))
            << Shown(c.session) << c.lomarTitle.toStdString();
        lomar.stop();

        // The hour ball stands at three o'clock, 425 twips right of the clock's centre.
        const auto place = e2e::clockAt(7680, 5760);
        const QPoint hourBall =
            e2e::pixelsOf(quelo::BallTopLeftTwips(place, {425, 0}, 375, 375)) + QPoint(12, 12);
        e2e::Program quelo(QStringLiteral("queloclock"));
        SpeakAs(quelo, c.session);
        quelo.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                              QStringLiteral("[Setting]\nCut4=-1\nFormX=\" %1\"\nFormY=\" %2\"\n")
                                  .arg(place.FormX)
                                  .arg(place.FormY)
                                  .toLatin1());
        quelo.start(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")) +
                    QStringLiteral(" 03:00:20"));
        ASSERT_TRUE(tests::waitUntil([&] {
            const auto balls = x.windowsOf(quelo.pid());
            return std::any_of(balls.begin(), balls.end(), [&](const e2e::TopWindow& w) {
                return w.geometry.contains(hourBall);
            });
        }));
        const std::size_t before = x.windowsOf(quelo.pid()).size();
        ASSERT_TRUE(e2e::click(hourBall, 3));
        ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(quelo.pid()).size() > before; }))
            << "the menu did not open";
        ASSERT_TRUE(e2e::key(QString::fromLatin1(c.accessKey)));
        EXPECT_TRUE(tests::waitUntil([&] { return HasWindowTitled(x, quelo, c.queloTitle); }))
            << Shown(c.session) << c.queloTitle.toStdString();
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#include "queloclock/face/clock_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ClockMenu, CaptionsSeparatorsAndOrder) {
    quelo::ClockMenu menu;
    QStringList captions;
    for (const QAction* action : menu.actions()) {
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(captions,
              (QStringList{"設定変更(&M)...", "静かにする時(&Q)...", "-", "常に手前に表示(&N)", "-",
                           "Version情報(&V)", "-", "終了(&E)"}));
}

// The menu pops up and returns; the command chosen comes as a signal.
TEST(ClockMenu, TheCheckMarkFollowsTopMostAndTheChoiceComesAsASignal) {
    for (const bool topMost : {false, true}) {
        quelo::ClockMenu menu;
        QAction* topMostAction = menu.findChild<QAction*>(QStringLiteral("mnuTopMost"));
        ASSERT_NE(topMostAction, nullptr);
        std::vector<quelo::ClockMenu::Command> chosen;
        QObject::connect(&menu, &quelo::ClockMenu::chosen,
                         [&](quelo::ClockMenu::Command command) { chosen.push_back(command); });
        menu.popUp(QPoint(10, 10), topMost);
        // Opening the menu must not emit a command by itself.
        EXPECT_TRUE(chosen.empty());
        EXPECT_EQ(topMostAction->isChecked(), topMost);
        // The access key comes from the "(&N)" in the caption, so a changed caption letter needs a
        // change here too.
        QKeyEvent accessKey(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
        QCoreApplication::sendEvent(&menu, &accessKey);
        EXPECT_EQ(chosen, std::vector{quelo::ClockMenu::Command::TopMost});
        EXPECT_FALSE(menu.isVisible());
    }
}

} // namespace

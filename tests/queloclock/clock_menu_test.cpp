// SPDX-License-Identifier: MIT
#include "queloclock/face/clock_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ClockMenu, CaptionsSeparatorsAndOrder) {
    quelo::ClockMenu menu;
    QStringList captions;
    for (const QAction* action : menu.actions()) {
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(captions, (QStringList{"設定変更(&M)...", "-", "常に手前に表示(&N)", "-",
                                     "Version情報(&V)", "-", "終了(&E)"}));
}

TEST(ClockMenu, TheCheckMarkFollowsTopMostAndTheChoiceIsAnswered) {
    for (const bool topMost : {false, true}) {
        quelo::ClockMenu menu;
        QAction* topMostAction = menu.findChild<QAction*>(QStringLiteral("mnuTopMost"));
        ASSERT_NE(topMostAction, nullptr);
        bool checkedWhenShown = !topMost;
        QTimer::singleShot(50, &menu, [&] {
            checkedWhenShown = topMostAction->isChecked();
            QKeyEvent accessKey(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
            QCoreApplication::sendEvent(&menu, &accessKey);
        });
        EXPECT_EQ(menu.choose(QPoint(10, 10), topMost), quelo::ClockMenu::Command::TopMost);
        EXPECT_EQ(checkedWhenShown, topMost);
    }
}

} // namespace

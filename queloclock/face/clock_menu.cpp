// SPDX-License-Identifier: MIT
#include "queloclock/face/clock_menu.h"

namespace quelo {

ClockMenu::ClockMenu() {
    settings_ = addAction(tr("設定変更(&M)..."));
    quiet_ = addAction(tr("静かにする時(&Q)..."));
    addSeparator();
    topMost_ = addAction(tr("常に手前に表示(&N)"));
    addSeparator();
    about_ = addAction(tr("Version情報(&V)"));
    addSeparator();
    quit_ = addAction(tr("終了(&E)"));
    setTitle(QStringLiteral("PopUp Menu"));
    setObjectName(QStringLiteral("mnuPopUp"));
    settings_->setObjectName(QStringLiteral("mnuSetting"));
    quiet_->setObjectName(QStringLiteral("mnuQuiet"));
    topMost_->setObjectName(QStringLiteral("mnuTopMost"));
    topMost_->setCheckable(true);
    about_->setObjectName(QStringLiteral("mnuAbout"));
    quit_->setObjectName(QStringLiteral("mnuQuit"));
    connect(this, &QMenu::triggered, this,
            [this](const QAction* action) { emit chosen(commandOf(action)); });
}

void ClockMenu::popUp(QPoint globalPos, bool topMost) {
    // Clicking a checkable action flips its mark by itself, so the mark is set from the caller's
    // value each time. setChecked does not fire triggered, so no command is sent.
    topMost_->setChecked(topMost);
    popup(globalPos);
}

ClockMenu::Command ClockMenu::commandOf(const QAction* action) const {
    if (action == settings_) {
        return Command::Settings;
    }
    if (action == quiet_) {
        return Command::Quiet;
    }
    if (action == topMost_) {
        return Command::TopMost;
    }
    if (action == about_) {
        return Command::About;
    }
    if (action == quit_) {
        return Command::Quit;
    }
    return Command::None;
}

} // namespace quelo

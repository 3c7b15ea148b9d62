// SPDX-License-Identifier: MIT
#include "lomarclock/clock_menu.h"

#include <QAction>

namespace lomar {

ClockMenu::ClockMenu() {
    const QAction* settings = menu_.addAction(tr("設定変更(&M)..."));
    menu_.addSeparator();
    topMost_ = menu_.addAction(tr("常に手前に表示(&N)"));
    topMost_->setCheckable(true);
    menu_.addSeparator();
    const QAction* quit = menu_.addAction(tr("終了(&E)"));

    connect(settings, &QAction::triggered, this, &ClockMenu::settingsChosen);
    // A checkable action has already flipped its check mark when it reports the trigger.
    connect(topMost_, &QAction::triggered, this, &ClockMenu::topMostChosen);
    connect(quit, &QAction::triggered, this, &ClockMenu::quitChosen);
}

void ClockMenu::popup(QPoint globalPos, bool topMost) {
    topMost_->setChecked(topMost);
    menu_.popup(globalPos);
}

} // namespace lomar

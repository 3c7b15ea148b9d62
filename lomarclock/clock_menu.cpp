#include "lomarclock/clock_menu.h"

#include <QAction>

namespace lomar {

ClockMenu::ClockMenu()
    : settings_(menu_.addAction(QStringLiteral("設定変更(&M)..."))), topMost_(nullptr),
      quit_(nullptr) {
    menu_.addSeparator();
    topMost_ = menu_.addAction(QStringLiteral("常に手前に表示(&N)"));
    topMost_->setCheckable(true);
    menu_.addSeparator();
    quit_ = menu_.addAction(QStringLiteral("終了(&E)"));

    connect(settings_, &QAction::triggered, this, &ClockMenu::settingsChosen);
    // A checkable action has already flipped its check mark when it reports the trigger.
    connect(topMost_, &QAction::triggered, this, &ClockMenu::topMostChosen);
    connect(quit_, &QAction::triggered, this, &ClockMenu::quitChosen);
}

void ClockMenu::popup(QPoint globalPos, bool topMost) {
    topMost_->setChecked(topMost);
    menu_.popup(globalPos);
}

} // namespace lomar

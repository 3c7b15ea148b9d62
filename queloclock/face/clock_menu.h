// SPDX-License-Identifier: MIT
#pragma once

#include <QMenu>

namespace quelo {

// The ball clock's popup menu.
class ClockMenu final : public QMenu {
    Q_OBJECT

  public:
    enum class Command { None, Settings, TopMost, About, Quit };

    ClockMenu();

    // Pops up at the pointer with the check mark of "always on top" as given, and answers the
    // chosen command once the menu has closed.
    Command choose(QPoint globalPos, bool topMost);

  private:
    QAction* settings_ = nullptr;
    QAction* topMost_ = nullptr;
    QAction* about_ = nullptr;
    QAction* quit_ = nullptr;
};

} // namespace quelo

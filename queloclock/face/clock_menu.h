// SPDX-License-Identifier: MIT
#pragma once

#include <QMenu>

namespace quelo {

// The ball clock's popup menu.
class ClockMenu final : public QMenu {
    Q_OBJECT

  public:
    enum class Command { None, Settings, Quiet, TopMost, About, Quit };

    ClockMenu();

    // Pops up at the pointer with the check mark of "always on top" as given and returns; the
    // command chosen comes as chosen().
    void popUp(QPoint globalPos, bool topMost);

  signals:
    void chosen(Command command);

  private:
    Command commandOf(const QAction* action) const;

    QAction* settings_ = nullptr;
    QAction* quiet_ = nullptr;
    QAction* topMost_ = nullptr;
    QAction* about_ = nullptr;
    QAction* quit_ = nullptr;
};

} // namespace quelo

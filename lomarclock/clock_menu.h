// SPDX-License-Identifier: MIT
#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>

class QAction;

namespace lomar {

// The clock's popup menu: the settings dialog, always on top (checked when on) and quit.
class ClockMenu : public QObject {
    Q_OBJECT

  public:
    ClockMenu();

    // Pops the menu up at the place on the screen, the check mark showing the current choice.
    void popup(QPoint globalPos, bool topMost);

    QMenu& menu() { return menu_; }
    QAction& topMostAction() const { return *topMost_; }

  signals:
    void settingsChosen();
    // The new choice: the opposite of the check mark the menu showed.
    void topMostChosen(bool topMost);
    void quitChosen();

  private:
    QMenu menu_;
    QAction* topMost_ = nullptr;
};

} // namespace lomar

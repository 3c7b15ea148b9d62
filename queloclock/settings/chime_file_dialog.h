// SPDX-License-Identifier: MIT
#pragma once

#include <QFileDialog>

class QAbstractItemView;
class QComboBox;

namespace quelo {

// The toolkit's file dialog without the event loops it runs of its own: its context menu
// (rename, delete, hidden files, new folder) opens with popup(), and the question before a delete,
// the warning for an accepted name of no file and the one for a folder of the "look in" list that
// has gone open window-modal over the dialog, in the toolkit's own words. The toolkit keeps Open
// disabled for a name of no file, but a file can go between its listing and the click.
class ChimeFileDialog final : public QFileDialog {
  public:
    ChimeFileDialog(QWidget* owner, const QString& caption, const QString& folder);

    void accept() override;

  private:
    void showContextMenu(QAbstractItemView& view, QPoint at);
    void askToDelete();
    void goToFolder(const QComboBox& lookIn, const QString& entry);
};

} // namespace quelo

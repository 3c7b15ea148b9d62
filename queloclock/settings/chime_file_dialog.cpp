// SPDX-License-Identifier: MIT
#include "queloclock/settings/chime_file_dialog.h"

#include "common/open_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

namespace quelo {

namespace {

// Where the toolkit's "look in" list keeps the folder of an entry.
constexpr int kLookInUrlRole = Qt::UserRole + 1;
// The toolkit's own slot that goes to a folder of that list.
const char* const kGoToFolder = "_q_goToDirectory";

// The toolkit's actions and controls, by the object names it gives them.
template <typename T> T* Part(const QFileDialog& dialog, const char* name) {
    return dialog.findChild<T*>(QLatin1StringView(name));
}

} // namespace

ChimeFileDialog::ChimeFileDialog(QWidget* owner, const QString& caption, const QString& folder)
    : QFileDialog(owner, caption, folder) {
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(Part<QListView>(*this, "listView")),
          static_cast<QAbstractItemView*>(Part<QTreeView>(*this, "treeView"))}) {
        if (!view) {
            continue;
        }
        disconnect(view, SIGNAL(customContextMenuRequested(QPoint)), this, nullptr);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](QPoint at) { showContextMenu(*view, at); });
    }
    if (QAction* remove = Part<QAction>(*this, "qt_delete_action")) {
        disconnect(remove, SIGNAL(triggered()), this, nullptr);
        connect(remove, &QAction::triggered, this, &ChimeFileDialog::askToDelete);
    }
    // The toolkit's own slot still goes to every folder that is there.
    auto* lookIn = Part<QComboBox>(*this, "lookInCombo");
    if (lookIn && metaObject()->indexOfSlot(QByteArray(kGoToFolder) + "(QString)") >= 0) {
        disconnect(lookIn, SIGNAL(textActivated(QString)), this, nullptr);
        connect(lookIn, &QComboBox::textActivated, this,
                [this, lookIn](const QString& entry) { goToFolder(*lookIn, entry); });
    }
}

void ChimeFileDialog::accept() {
    for (const QString& file : selectedFiles()) {
        if (!QFileInfo::exists(file)) {
            common::OpenWarning(*this, windowTitle(),
                                QFileDialog::tr("%1\nFile not found.\nPlease verify the "
                                                "correct file name was given.")
                                    .arg(QFileInfo(file).fileName()));
            return;
        }
    }
    QFileDialog::accept();
}

// The toolkit's menu, item for item and enabled as it enables them.
void ChimeFileDialog::showContextMenu(QAbstractItemView& view, QPoint at) {
    auto* files = qobject_cast<QFileSystemModel*>(view.model());
    const QModelIndex index = view.indexAt(at).siblingAtColumn(0);
    auto* menu = new QMenu(&view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (index.isValid() && files) {
        const QFile::Permissions folder(
            index.parent().data(QFileSystemModel::FilePermissions).toInt());
        const bool writable = !files->isReadOnly() && folder.testFlag(QFile::WriteUser);
        for (const char* name : {"qt_rename_action", "qt_delete_action"}) {
            if (QAction* action = Part<QAction>(*this, name)) {
                action->setEnabled(writable);
                menu->addAction(action);
            }
        }
        menu->addSeparator();
    }
    if (QAction* hidden = Part<QAction>(*this, "qt_show_hidden_action")) {
        menu->addAction(hidden);
    }
    auto* newFolderButton = Part<QToolButton>(*this, "newFolderButton");
    QAction* newFolder = Part<QAction>(*this, "qt_new_folder_action");
    if (newFolderButton && newFolder && newFolderButton->isVisible()) {
        newFolder->setEnabled(newFolderButton->isEnabled());
        menu->addAction(newFolder);
    }
    menu->popup(view.viewport()->mapToGlobal(at));
}

void ChimeFileDialog::askToDelete() {
    auto* list = Part<QListView>(*this, "listView");
    auto* files = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
    if (!files || files->isReadOnly() || !list->selectionModel()) {
        return;
    }
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.constFirst() == list->rootIndex()) {
        return;
    }
    const QPersistentModelIndex index(selected.constFirst().siblingAtColumn(0));
    auto* question =
        new QMessageBox(QMessageBox::Warning, QFileDialog::tr("Delete"),
                        QFileDialog::tr("Are you sure you want to delete '%1'?")
                            .arg(index.data(QFileSystemModel::FileNameRole).toString()),
                        QMessageBox::Yes | QMessageBox::No, this);
    question->setDefaultButton(QMessageBox::No);
    connect(question, &QDialog::finished, this, [this, question, files, index] {
        // The folder may have changed while the question stood.
        if (question->standardButton(question->clickedButton()) != QMessageBox::Yes ||
            !index.isValid()) {
            return;
        }
        const bool folder = files->isDir(index) && !files->fileInfo(index).isSymLink();
        if (!files->remove(index) && folder) {
            common::OpenWarning(*this, windowTitle(),
                                QFileDialog::tr("Could not delete directory."));
        }
    });
    common::OpenOverOwner(*question);
}

void ChimeFileDialog::goToFolder(const QComboBox& lookIn, const QString& entry) {
    const QModelIndex item =
        lookIn.model()->index(lookIn.currentIndex(), lookIn.modelColumn(), lookIn.rootModelIndex());
    const QString folder = item.isValid() ? item.data(kLookInUrlRole).toUrl().toLocalFile() : entry;
    const auto* files = findChild<QFileSystemModel*>();
    // What the toolkit also takes: the computer's top, and names of environment variables.
    const bool special = folder.isEmpty() || folder.startsWith(u'$') ||
                         (files && folder == files->myComputer().toString());
    if (!special && !QDir(folder).exists()) {
        common::OpenWarning(*this, windowTitle(),
                            QFileDialog::tr("%1\nDirectory not found.\nPlease verify the "
                                            "correct directory name was given.")
                                .arg(folder));
        return;
    }
    QMetaObject::invokeMethod(this, kGoToFolder, Q_ARG(QString, entry));
}

} // namespace quelo

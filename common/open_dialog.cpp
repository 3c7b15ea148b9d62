// SPDX-License-Identifier: MIT
#include "common/open_dialog.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>

namespace common {

namespace {

void Raise(QWidget& window) {
    window.raise();
    window.activateWindow();
}

} // namespace

void OpenOverOwner(QDialog& dialog) {
    dialog.setAttribute(Qt::WA_DeleteOnClose);
    dialog.open();
}

void OpenWarning(QWidget& owner, const QString& title, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, &owner);
    box->setDefaultButton(QMessageBox::Ok);
    OpenOverOwner(*box);
}

bool RaiseOpenDialog(const QWidget& owner, const QString& name) {
    for (QDialog* dialog : owner.findChildren<QDialog*>(name, Qt::FindDirectChildrenOnly)) {
        if (dialog->isVisible()) {
            Raise(*dialog);
            return true;
        }
    }
    return false;
}

void BringToFront(QWidget& window) {
    Raise(window);
    // Parents come before their children, so the innermost dialog ends on top.
    for (QDialog* dialog : window.findChildren<QDialog*>()) {
        if (dialog->isVisible() && dialog->isModal()) {
            Raise(*dialog);
        }
    }
}

} // namespace common

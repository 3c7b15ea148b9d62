// SPDX-License-Identifier: MIT
#pragma once

class QDialog;
class QString;
class QWidget;

namespace common {

// Dialogs never run an event loop of their own: each opens window-modal over its owner with
// QDialog::open() and hands its answer on from its signals, so the main loop goes on (the clock's
// ticks, a show, the menu) while it stands.

// Opens a new dialog, a child of its owner, window-modal, and returns at once. It deletes itself
// once closed and goes with its owner if the owner goes first.
void OpenOverOwner(QDialog& dialog);

// A warning with an OK button, opened over the owner as above.
void OpenWarning(QWidget& owner, const QString& title, const QString& text);

// Brings the owner's open dialog of that object name to the front and answers true; false when
// none stands open.
bool RaiseOpenDialog(const QWidget& owner, const QString& name);

// Raises and activates the window, then the dialogs that stand modal over it, so that a window
// brought back never hides the dialog that blocks it.
void BringToFront(QWidget& window);

} // namespace common

// SPDX-License-Identifier: MIT
#include "queloclock/settings/choosers.h"

#include "common/colour_chooser.h"

#include <QFileDialog>
#include <QMessageBox>

namespace quelo {

namespace {

const QString kWavFilter = QStringLiteral("wav ﾌｧｲﾙ (*.wav)");
const QString kWavChooserTitle = QStringLiteral("ﾌｧｲﾙを選択");

} // namespace

std::optional<platform::BgrColour> SystemColourChooser::choose(QWidget& owner) {
    return common::ChooseColour(owner);
}

std::optional<QString> SystemWavFileChooser::choose(QWidget& owner, const QString& folder) {
    QFileDialog dialog(&owner, kWavChooserTitle, folder, kWavFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

void SystemWavFileChooser::refuseTooLong(QWidget& owner, const QString& path) {
    QMessageBox::warning(&owner, kWavChooserTitle,
                         QStringLiteral("このﾌｧｲﾙはﾊﾟｽが長すぎるため設定できません"
                                        "（255ﾊﾞｲﾄまで）。\n%1")
                             .arg(path));
}

} // namespace quelo

// SPDX-License-Identifier: MIT
#include "queloclock/settings/choosers.h"

#include "common/colour_chooser.h"
#include "common/open_dialog.h"
#include "queloclock/settings/chime_file_dialog.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>

namespace quelo {

namespace {

QString WavChooserTitle() {
    return SystemWavFileChooser::tr("ﾌｧｲﾙを選択");
}

const QString kWavChooserName = QStringLiteral("wavFileChooser");

// The side bar: what the toolkit offers, then the sound folders that exist here.
QList<QUrl> SideBar(const QList<QUrl>& offered, const QString& shippedChimes) {
    QList<QUrl> urls = offered;
    const QStringList folders = {
        QStringLiteral("/usr/share/sounds"),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/sounds"),
        shippedChimes,
    };
    for (const QString& folder : folders) {
        const QUrl url = QUrl::fromLocalFile(folder);
        // Folders that do not exist are left out, and so is one already listed: if shippedChimes
        // is "/usr/share/sounds", it appears once. The comparison is by URL, so two different
        // paths to one folder both stay.
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && !urls.contains(url)) {
            urls.append(url);
        }
    }
    return urls;
}

// Size, type and date as wide as their text; the name takes what is left.
void FitColumns(QFileDialog& dialog) {
    // Looks up the toolkit's own detail view by its object name; where the dialog has no such
    // view, the columns stay as they are.
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details) {
        return;
    }
    QHeaderView* header = details->header();
    // Otherwise the last column would stretch too, and not keep to the width of its text.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

} // namespace

QStringList ChimeFileFilters() {
    return {SystemWavFileChooser::tr("wav ﾌｧｲﾙ (*.wav)"),
            SystemWavFileChooser::tr("音声ﾌｧｲﾙ (*.wav *.oga *.ogg *.flac *.mp3 *.opus)"),
            SystemWavFileChooser::tr("すべてのﾌｧｲﾙ (*)")};
}

QString UnplayableReason(platform::SoundFault fault) {
    switch (fault) {
    case platform::SoundFault::NotARegularFile:
        return SystemWavFileChooser::tr("ﾌｧｲﾙではありません");
    case platform::SoundFault::Unreadable:
        return SystemWavFileChooser::tr("ﾌｧｲﾙを読み込めません");
    case platform::SoundFault::NotASound:
        return SystemWavFileChooser::tr("音声ﾌｧｲﾙではないか、再生できない形式です");
    case platform::SoundFault::NoSound:
        return SystemWavFileChooser::tr("音が入っていません");
    case platform::SoundFault::Damaged:
        return SystemWavFileChooser::tr("ﾌｧｲﾙが途中で切れているか、壊れています");
    case platform::SoundFault::OutOfMemory:
    case platform::SoundFault::NoModule:
    case platform::SoundFault::NoDevice:
        break;
    }
    return SystemWavFileChooser::tr("音を再生できません");
}

void SystemColourChooser::choose(QWidget& owner, Answer answer) {
    common::ChooseColour(owner, std::move(answer));
}

SystemWavFileChooser::SystemWavFileChooser(QString shippedChimes)
    : shippedChimes_(std::move(shippedChimes)) {}

void SystemWavFileChooser::choose(QWidget& owner, const QString& folder, Answer answer) {
    if (common::RaiseOpenDialog(owner, kWavChooserName)) {
        return;
    }
    auto* dialog = new ChimeFileDialog(&owner, WavChooserTitle(), folder);
    dialog->setObjectName(kWavChooserName);
    dialog->setNameFilters(ChimeFileFilters());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setSidebarUrls(SideBar(dialog->sidebarUrls(), shippedChimes_));
    FitColumns(*dialog);
    QObject::connect(dialog, &QDialog::finished, &owner,
                     [dialog, answer = std::move(answer)](int result) {
                         const QStringList files = dialog->selectedFiles();
                         if (result != QDialog::Accepted || files.isEmpty()) {
                             answer(std::nullopt);
                             return;
                         }
                         answer(files.constFirst());
                     });
    common::OpenOverOwner(*dialog);
}

void SystemWavFileChooser::refuseTooLong(QWidget& owner, const QString& path) {
    common::OpenWarning(owner, WavChooserTitle(),
                        SystemWavFileChooser::tr("このﾌｧｲﾙはﾊﾟｽが長すぎるため設定できません"
                                                 "（255ﾊﾞｲﾄまで）。\n%1")
                            .arg(path));
}

void SystemWavFileChooser::refuseUnplayable(QWidget& owner, const QString& path,
                                            platform::SoundFault fault) {
    common::OpenWarning(
        owner, WavChooserTitle(),
        SystemWavFileChooser::tr("このﾌｧｲﾙは再生できないため設定できません（%1）。\n%2")
            .arg(UnplayableReason(fault), path));
}

} // namespace quelo

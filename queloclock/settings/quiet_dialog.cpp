// SPDX-License-Identifier: MIT
#include "queloclock/settings/quiet_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

namespace quelo {

namespace {

QSpinBox* HourBox(int hour, const QString& name) {
    auto* box = new QSpinBox;
    box->setRange(0, 23);
    box->setValue(hour);
    box->setObjectName(name);
    return box;
}

} // namespace

QuietDialog::QuietDialog(const QuietSettings& settings, Keep keep) : keep_(std::move(keep)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmQuiet"));
    setWindowTitle(tr("静かにする時"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("毎正時の時報とショーを控える時:")));
    locked_ = new QCheckBox(tr("画面がロックされている時は時報を鳴らさない(&L)"));
    fullScreen_ = new QCheckBox(tr("全画面のウィンドウが手前にある時はショーを開かない(&F)"));
    doNotDisturb_ = new QCheckBox(tr("デスクトップの通知を止めている時は鳴らさない(&D)"));
    quietHours_ = new QCheckBox(tr("静かな時間帯(&Q)"));
    locked_->setObjectName(QStringLiteral("chkLocked"));
    fullScreen_->setObjectName(QStringLiteral("chkFullScreen"));
    doNotDisturb_->setObjectName(QStringLiteral("chkDoNotDisturb"));
    quietHours_->setObjectName(QStringLiteral("chkQuietHours"));
    locked_->setChecked(settings.Locked);
    fullScreen_->setChecked(settings.FullScreen);
    doNotDisturb_->setChecked(settings.DoNotDisturb);
    quietHours_->setChecked(settings.QuietHours);
    layout->addWidget(locked_);
    layout->addWidget(fullScreen_);
    layout->addWidget(doNotDisturb_);

    auto* span = new QHBoxLayout;
    from_ = HourBox(settings.QuietFrom, QStringLiteral("spnQuietFrom"));
    to_ = HourBox(settings.QuietTo, QStringLiteral("spnQuietTo"));
    span->addWidget(quietHours_);
    span->addWidget(from_);
    span->addWidget(new QLabel(tr("時から")));
    span->addWidget(to_);
    span->addWidget(new QLabel(tr("時まで")));
    span->addStretch();
    layout->addLayout(span);
    const auto spanOn = [this](bool on) {
        from_->setEnabled(on);
        to_->setEnabled(on);
    };
    spanOn(settings.QuietHours);
    connect(quietHours_, &QCheckBox::toggled, this, spanOn);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QuietDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QuietDialog::reject);
    layout->addWidget(buttons);
}

QuietSettings QuietDialog::choices() const {
    QuietSettings s;
    s.Locked = locked_->isChecked();
    s.FullScreen = fullScreen_->isChecked();
    s.DoNotDisturb = doNotDisturb_->isChecked();
    s.QuietHours = quietHours_->isChecked();
    s.QuietFrom = static_cast<std::int16_t>(from_->value());
    s.QuietTo = static_cast<std::int16_t>(to_->value());
    return s;
}

void QuietDialog::accept() {
    keep_(choices());
    QDialog::accept();
}

} // namespace quelo

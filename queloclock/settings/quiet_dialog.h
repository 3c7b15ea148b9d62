// SPDX-License-Identifier: MIT
#pragma once

#include "queloclock/quiet_policy.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QSpinBox;

namespace quelo {

// "静かにする時": when the full hours keep quiet. The choices start from the settings given; OK
// hands them on and closes, Cancel and the close box drop them. It deletes itself on closing.
class QuietDialog final : public QDialog {
    Q_OBJECT

  public:
    using Keep = std::function<void(const QuietSettings&)>;
    QuietDialog(const QuietSettings& settings, Keep keep);

    // The choices as the dialog stands now.
    QuietSettings choices() const;

  public slots:
    void accept() override;

  private:
    Keep keep_;
    QCheckBox* locked_ = nullptr;
    QCheckBox* fullScreen_ = nullptr;
    QCheckBox* doNotDisturb_ = nullptr;
    QCheckBox* quietHours_ = nullptr;
    QSpinBox* from_ = nullptr;
    QSpinBox* to_ = nullptr;
};

} // namespace quelo

// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colour.h"

#include <QWidget>

namespace quelo {

// A patch of one colour with a raised edge, as the settings dialog shows a chosen colour.
class ColourSwatch final : public QWidget {
    Q_OBJECT

  public:
    explicit ColourSwatch(QWidget* parent);

    platform::BgrColour colour() const { return colour_; }
    void setColour(platform::BgrColour colour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    platform::BgrColour colour_ = 0;
};

} // namespace quelo

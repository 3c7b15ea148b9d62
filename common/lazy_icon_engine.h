// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <functional>
#include <memory>
#include <optional>

namespace common {

// An icon whose pictures are made when it is first drawn or asked about. A program's window icon
// is set before any window exists; made at once, its pictures' decoding (the PNG and image
// conversion code and the pixmaps) would stay resident in a clock that opens no window of the
// toolkit's until a dialog.
class LazyIconEngine final : public QIconEngine {
  public:
    using Maker = std::function<QIcon()>;

    explicit LazyIconEngine(Maker make);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

  private:
    // Shared by the engine's clones, so that the pictures are made once for all copies.
    struct Made {
        Maker make;
        std::optional<QIcon> icon;
    };

    explicit LazyIconEngine(std::shared_ptr<Made> made);
    QIcon& icon();

    std::shared_ptr<Made> made_;
};

} // namespace common

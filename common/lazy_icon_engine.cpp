// SPDX-License-Identifier: MIT
#include "common/lazy_icon_engine.h"

#include <QPainter>
#include <utility>

namespace common {

LazyIconEngine::LazyIconEngine(Maker make)
    : made_(std::make_shared<Made>(Made{std::move(make), std::nullopt})) {}

LazyIconEngine::LazyIconEngine(std::shared_ptr<Made> made) : made_(std::move(made)) {}

QIcon& LazyIconEngine::icon() {
    if (!made_->icon) {
        made_->icon = made_->make();
    }
    return *made_->icon;
}

void LazyIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                           QIcon::State state) {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

// The engine is asked in device pixels; the icon, asked at a ratio of 1, answers in them too.
QPixmap LazyIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().pixmap(size, 1.0, mode, state);
}

QSize LazyIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().actualSize(size, mode, state);
}

QList<QSize> LazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return icon().availableSizes(mode, state);
}

bool LazyIconEngine::isNull() {
    return icon().isNull();
}

QString LazyIconEngine::key() const {
    return QStringLiteral("LazyIconEngine");
}

QIconEngine* LazyIconEngine::clone() const {
    return new LazyIconEngine(made_);
}

} // namespace common

#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

void QtClipboard::setImage(const QImage& image) {
    if (QClipboard* board = QGuiApplication::clipboard()) {
        board->setImage(image);
    }
}

QImage QtClipboard::image() const {
    const QClipboard* board = QGuiApplication::clipboard();
    return board ? board->image() : QImage();
}

void QtClipboard::clear() {
    if (QClipboard* board = QGuiApplication::clipboard()) {
        board->clear();
    }
}

} // namespace platform

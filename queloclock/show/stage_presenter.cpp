// SPDX-License-Identifier: MIT
#include "queloclock/show/stage_presenter.h"

#include <QWidget>

namespace quelo {

StagePresenter::StagePresenter(QWidget& widget, QSize size)
    : widget_(widget), direct_(widget, size) {}

void StagePresenter::present(const StageBackBuffer& buffer, const QRegion& changed) {
    // The direct way carries only the back buffer, so it is tried only once the photograph is
    // hidden; if put() returns false, the widget repaints.
    if (!buffer.showsBackBufferOnly() || !direct_.put(buffer.backBuffer().image(), changed)) {
        widget_.repaint(changed);
    }
}

} // namespace quelo

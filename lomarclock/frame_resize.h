// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

namespace lomar {

// The clock window's resizable frame, drawn by the window itself: which edges a point of the
// window grabs, and the window's place while it is resized by hand where no window manager
// offers its own resizing.

// The edges that a press at `pos` (window coordinates) grabs: none inside the frame; two at a
// corner, which reaches `cornerReach` pixels along each edge.
Qt::Edges FrameEdgesAt(QSize window, QPoint pos, int border, int cornerReach);

// The window's place when the grabbed edges have followed the pointer by `moved` from `start`;
// the opposite edges stay, and the window keeps at least the minimum size.
QRect ResizedFrom(const QRect& start, Qt::Edges edges, QPoint moved, QSize minimum);

} // namespace lomar

// SPDX-License-Identifier: MIT
#include "lomarclock/frame_resize.h"

#include <algorithm>

namespace lomar {

// Turns a press near the window's border into the set of edges it grabs, and those edges plus a
// pointer movement into a new window rectangle. Left is tried before right and top before bottom,
// so at most one edge per axis is set, and the resizing likewise moves one side and holds the
// other.
Qt::Edges FrameEdgesAt(QSize window, QPoint pos, int border, int cornerReach) {
    if (!QRect(QPoint(0, 0), window).contains(pos)) {
        return {};
    }
    const bool onLeft = pos.x() < border;
    const bool onRight = pos.x() >= window.width() - border;
    const bool onTop = pos.y() < border;
    const bool onBottom = pos.y() >= window.height() - border;
    if (!onLeft && !onRight && !onTop && !onBottom) {
        return {};
    }
    Qt::Edges edges;
    // With a border of 4 and a reach of 16, a press at (10, 2) touches only the top, but 10 < 16
    // adds the left edge.
    if (onLeft || ((onTop || onBottom) && pos.x() < cornerReach)) {
        edges |= Qt::LeftEdge;
    } else if (onRight || ((onTop || onBottom) && pos.x() >= window.width() - cornerReach)) {
        edges |= Qt::RightEdge;
    }
    if (onTop || ((onLeft || onRight) && pos.y() < cornerReach)) {
        edges |= Qt::TopEdge;
    } else if (onBottom || ((onLeft || onRight) && pos.y() >= window.height() - cornerReach)) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

QRect ResizedFrom(const QRect& start, Qt::Edges edges, QPoint moved, QSize minimum) {
    int left = start.left();
    int top = start.top();
    // Exclusive ends, one more than QRect::right() and bottom(), so that sizes are plain
    // differences.
    int right = start.left() + start.width();
    int bottom = start.top() + start.height();
    if (edges.testFlag(Qt::LeftEdge)) {
        // From left 100, right 300 and minimum 150, moving by 80 stops at 150.
        left = std::min(left + moved.x(), right - minimum.width());
    } else if (edges.testFlag(Qt::RightEdge)) {
        right = std::max(right + moved.x(), left + minimum.width());
    }
    if (edges.testFlag(Qt::TopEdge)) {
        top = std::min(top + moved.y(), bottom - minimum.height());
    } else if (edges.testFlag(Qt::BottomEdge)) {
        bottom = std::max(bottom + moved.y(), top + minimum.height());
    }
    return {left, top, right - left, bottom - top};
}

} // namespace lomar

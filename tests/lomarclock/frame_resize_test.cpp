// SPDX-License-Identifier: MIT
#include "lomarclock/frame_resize.h"

#include <gtest/gtest.h>

namespace {

// Checks the arithmetic of resizing by the frame with plain numbers, without a window or pointer
// events. FrameEdgesAt turns the place of a press into the edges it grabs, and ResizedFrom turns
// those edges and the pointer's travel into the new rectangle.
constexpr QSize kWindow{98, 157};
// Columns 0 to 3 and 94 to 97 belong to the side edges of a window 98 wide.
constexpr int kBorder = 4;
// A press on the border within 16 pixels of a corner takes both edges: on the top edge, x = 82 is
// the first such column at the right, since 98 - 16 = 82. The reach alone grabs nothing, so (4, 4)
// is inside the frame.
constexpr int kCornerReach = 16;

TEST(FrameResize, APressGrabsTheEdgesOfTheFrameItFallsOn) {
    struct Case {
        const char* name;
        QPoint pos;
        Qt::Edges edges;
    };
    const Case cases[] = {
        {"inside the frame", {4, 4}, {}},
        {"the dial", {48, 48}, {}},
        {"outside the window", {98, 20}, {}},
        {"left edge", {0, 80}, Qt::LeftEdge},
        {"left edge, inner pixel", {3, 80}, Qt::LeftEdge},
        {"right edge", {97, 80}, Qt::RightEdge},
        {"top edge", {50, 0}, Qt::TopEdge},
        {"bottom edge", {50, 156}, Qt::BottomEdge},
        {"top-left corner", {0, 0}, Qt::LeftEdge | Qt::TopEdge},
        {"bottom-right corner", {97, 156}, Qt::RightEdge | Qt::BottomEdge},
        {"right edge near the top", {96, 15}, Qt::RightEdge | Qt::TopEdge},
        {"right edge just below the corner", {96, 16}, Qt::RightEdge},
        {"bottom edge near the left", {15, 155}, Qt::LeftEdge | Qt::BottomEdge},
        {"top edge near the right", {82, 2}, Qt::RightEdge | Qt::TopEdge},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lomar::FrameEdgesAt(kWindow, c.pos, kBorder, kCornerReach), c.edges) << c.name;
    }
}

TEST(FrameResize, TheGrabbedEdgesFollowThePointerAndTheOthersStay) {
    const QRect start(100, 200, 98, 157);
    const QSize minimum(16, 16);
    struct Case {
        const char* name;
        Qt::Edges edges;
        QPoint moved;
        QRect expected;
    };
    // Travel counts from the starting rectangle, and only along the grabbed edges, so the 9 down
    // is ignored in the first case. Past the minimum the opposite edge holds: 100 + 98 - 16 = 182
    // for the left edge.
    const Case cases[] = {
        {"right edge out", Qt::RightEdge, {30, 9}, {100, 200, 128, 157}},
        {"bottom-right corner out", Qt::RightEdge | Qt::BottomEdge, {40, 30}, {100, 200, 138, 187}},
        {"left edge out", Qt::LeftEdge, {-20, 0}, {80, 200, 118, 157}},
        {"top-left corner in", Qt::LeftEdge | Qt::TopEdge, {10, 20}, {110, 220, 88, 137}},
        {"left edge past the right one", Qt::LeftEdge, {200, 0}, {182, 200, 16, 157}},
        {"bottom edge above the top one", Qt::BottomEdge, {0, -500}, {100, 200, 98, 16}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lomar::ResizedFrom(start, c.edges, c.moved, minimum), c.expected) << c.name;
    }
}

} // namespace

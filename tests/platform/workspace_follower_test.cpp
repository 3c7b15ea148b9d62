// SPDX-License-Identifier: MIT
#include "platform/workspace_follower.h"

#include <gtest/gtest.h>

namespace {

// The workspace hints that window managers publish in _NET_SUPPORTED, as read off them.
TEST(WorkspaceFollower, FollowsOnlyWhereWorkspacesHaveNoStickyState) {
    struct Row {
        const char* windowManager;
        QByteArrayList supported;
        bool follows;
    };
    const Row rows[] = {
        {"sticky state (bspwm, awesome, openbox)",
         {"_NET_CURRENT_DESKTOP", "_NET_WM_DESKTOP", "_NET_WM_STATE_STICKY"},
         false},
        {"workspaces without it (herbstluftwm)",
         {"_NET_CURRENT_DESKTOP", "_NET_WM_DESKTOP", "_NET_FRAME_EXTENTS"},
         true},
        {"workspaces without it (spectrwm)",
         {"_NET_CURRENT_DESKTOP", "_NET_WM_DESKTOP", "_NET_WM_STATE_ABOVE",
          "_NET_WM_STATE_SKIP_TASKBAR"},
         true},
        {"no workspaces published (dwm)",
         {"_NET_ACTIVE_WINDOW", "_NET_WM_STATE_FULLSCREEN"},
         false},
        {"nothing published (xmonad's defaults)", {}, false},
        {"a workspace shown, no way to move a window there", {"_NET_CURRENT_DESKTOP"}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(platform::MustFollowWorkspaces(row.supported), row.follows) << row.windowManager;
    }
}

} // namespace

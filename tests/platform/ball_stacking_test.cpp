// SPDX-License-Identifier: MIT
// Where the balls go on each desktop: snapshots of the stacking recorded on each (the balls cut
// down to three: two numerals and a hand ball above them), bottom to top.
#include "platform/ball_stacking.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::BallRestacks;
using platform::BallsLiftedAboveClients;
using platform::Restack;
using platform::StackedKind;
using platform::StackedWindow;
using platform::StackingSnapshot;
using platform::StackMode;

constexpr StackedKind B = StackedKind::Ball;
constexpr StackedKind D = StackedKind::Desktop;
constexpr StackedKind M = StackedKind::Managed;
constexpr StackedKind O = StackedKind::Own;
constexpr StackedKind U = StackedKind::Unmanaged;

// The balls, numbered as the clock wants them bottom to top.
constexpr uint32_t kBalls[] = {901, 902, 903};

struct Layer {
    uint32_t id;
    StackedKind kind;
};

StackingSnapshot Snapshot(const std::vector<Layer>& bottomToTop, bool alwaysOnTop) {
    StackingSnapshot snapshot;
    for (const Layer& l : bottomToTop) {
        snapshot.windows.push_back({l.id, l.kind, l.id});
    }
    snapshot.ballOrder.assign(std::begin(kBalls), std::end(kBalls));
    snapshot.alwaysOnTop = alwaysOnTop;
    return snapshot;
}

// The stacking once the server has done the restacks.
std::vector<StackedWindow> Applied(std::vector<StackedWindow> windows,
                                   const std::vector<Restack>& restacks) {
    for (const Restack& r : restacks) {
        const auto ball = std::find_if(windows.begin(), windows.end(),
                                       [&](const StackedWindow& w) { return w.id == r.window; });
        const StackedWindow moved = *ball;
        windows.erase(ball);
        auto at = std::find_if(windows.begin(), windows.end(),
                               [&](const StackedWindow& w) { return w.id == r.sibling; });
        if (r.mode == StackMode::Above) {
            ++at;
        }
        windows.insert(at, moved);
    }
    return windows;
}

// What a user expects of the stacking that comes out: the balls in their order, above every
// desktop window; above every other program's client with always-on-top on, below each with it
// off; the program's own windows (its settings dialog) that stood above every other client still
// above the balls; and every unmanaged window that lay above every client (a stage, a menu)
// still above the balls.
::testing::AssertionResult AsUsersExpect(const StackingSnapshot& before,
                                         const std::vector<StackedWindow>& after) {
    std::vector<std::size_t> balls;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i].kind == B) {
            balls.push_back(i);
        }
    }
    for (std::size_t k = 0; k + 1 < balls.size(); ++k) {
        if (after[balls[k]].id > after[balls[k + 1]].id) {
            return ::testing::AssertionFailure() << "the balls are out of their order";
        }
    }
    const std::size_t lowest = balls.front();
    const std::size_t highest = balls.back();
    std::size_t highestClientBefore = 0;
    for (std::size_t i = 0; i < before.windows.size(); ++i) {
        if (before.windows[i].kind == M || before.windows[i].kind == D) {
            highestClientBefore = i;
        }
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        const StackedWindow& w = after[i];
        if (w.kind == D && i > lowest) {
            return ::testing::AssertionFailure() << "desktop window " << w.id << " above a ball";
        }
        if (w.kind == M && before.alwaysOnTop && i > lowest) {
            return ::testing::AssertionFailure()
                   << "always on top, but " << w.id << " above a ball";
        }
        if ((w.kind == M || w.kind == O) && !before.alwaysOnTop && i < highest) {
            return ::testing::AssertionFailure() << "not on top, but " << w.id << " below a ball";
        }
    }
    for (std::size_t i = highestClientBefore + 1; i < before.windows.size(); ++i) {
        const StackedWindow& w = before.windows[i];
        const auto now = std::find_if(after.begin(), after.end(),
                                      [&](const StackedWindow& a) { return a.id == w.id; });
        if ((w.kind == U || w.kind == O) && std::size_t(now - after.begin()) < highest) {
            return ::testing::AssertionFailure() << "window " << w.id << " fell below a ball";
        }
    }
    return ::testing::AssertionSuccess();
}

struct Row {
    const char* name;
    std::vector<Layer> bottomToTop;
    bool alwaysOnTop;
    // Whether the balls already stand right: then nothing is restacked.
    bool inPlace;
};

// The ids are the recorded ones' last digits: 1 the desktop window, 2-4 panels and docks, 5-7
// other programs' windows, 8-9 unmanaged windows.
const Row kRows[] = {
    // kwin_x11 + plasmashell, at the start: the balls mapped above the panel.
    {"kde_start_off", {{1, D}, {2, M}, {901, B}, {902, B}, {903, B}}, false, false},
    {"kde_start_on", {{1, D}, {2, M}, {901, B}, {902, B}, {903, B}}, true, true},
    // After a window opened: plasmashell's desktop window restacked above the balls.
    {"kde_window_open_off", {{901, B}, {902, B}, {903, B}, {1, D}, {5, M}, {2, M}}, false, false},
    {"kde_window_open_on", {{901, B}, {902, B}, {903, B}, {1, D}, {5, M}, {2, M}}, true, false},
    {"kde_window_closed_off", {{901, B}, {902, B}, {903, B}, {1, D}, {2, M}}, false, false},
    {"kde_kept_off", {{1, D}, {901, B}, {902, B}, {903, B}, {5, M}, {2, M}}, false, true},
    // xfwm4 (compositor on) + xfdesktop + xfce4-panel: xfwm4's own window on top.
    {"xfce_start_off",
     {{1, D}, {2, M}, {3, M}, {4, M}, {901, B}, {902, B}, {903, B}, {8, U}},
     false,
     false},
    {"xfce_window_open_off",
     {{901, B}, {902, B}, {903, B}, {1, D}, {5, M}, {2, M}, {3, M}, {4, M}, {8, U}},
     false,
     false},
    {"xfce_window_open_on",
     {{901, B}, {902, B}, {903, B}, {1, D}, {5, M}, {2, M}, {3, M}, {4, M}, {8, U}},
     true,
     false},
    // marco + mate-panel + caja's desktop: marco keeps the panels over every normal window, and
    // its own windows at the bottom.
    {"mate_window_open_off",
     {{8, U}, {9, U}, {1, D}, {5, M}, {2, M}, {3, M}, {901, B}, {902, B}, {903, B}},
     false,
     false},
    {"mate_window_open_on",
     {{8, U}, {9, U}, {1, D}, {5, M}, {2, M}, {3, M}, {901, B}, {902, B}, {903, B}},
     true,
     true},
    // openbox + lxqt-panel + pcmanfm-qt: the balls above the panel, and openbox's window above.
    {"lxqt_window_open_off",
     {{1, D}, {5, M}, {2, M}, {901, B}, {902, B}, {903, B}, {8, U}},
     false,
     false},
    {"lxqt_window_open_on",
     {{1, D}, {5, M}, {2, M}, {901, B}, {902, B}, {903, B}, {8, U}},
     true,
     true},
    // metacity + gnome-panel: no desktop window; metacity's own windows at both ends.
    {"flashback_window_open_off",
     {{8, U}, {901, B}, {902, B}, {903, B}, {5, M}, {2, M}, {3, M}, {9, U}},
     false,
     true},
    {"flashback_lifted_off",
     {{8, U}, {5, M}, {2, M}, {3, M}, {901, B}, {902, B}, {903, B}, {9, U}},
     false,
     false},
    {"flashback_window_open_on",
     {{8, U}, {901, B}, {902, B}, {903, B}, {5, M}, {2, M}, {3, M}, {9, U}},
     true,
     false},
    // openbox + tint2: tint2 a dock above the window.
    {"tint2_window_open_off", {{5, M}, {2, M}, {901, B}, {902, B}, {903, B}, {8, U}}, false, false},
    {"tint2_window_open_on", {{5, M}, {2, M}, {901, B}, {902, B}, {903, B}, {8, U}}, true, true},
    // i3 + i3bar: i3 frames its clients in unmanaged windows, which hold them all the same.
    {"i3_window_open_off", {{5, M}, {2, M}, {901, B}, {902, B}, {903, B}, {6, M}}, false, false},
    {"i3_window_open_on", {{5, M}, {2, M}, {901, B}, {902, B}, {903, B}, {6, M}}, true, false},
    // A hand ball raised by a click lies below a numeral: the order comes back.
    {"kde_hand_below_numeral_off",
     {{1, D}, {903, B}, {901, B}, {902, B}, {5, M}, {2, M}},
     false,
     false},
    // A stage above everything stays above the balls raised for always-on-top.
    {"stage_over_all_on", {{1, D}, {901, B}, {902, B}, {903, B}, {5, M}, {9, U}}, true, false},
    // The clock's settings dialog (7) opened over the balls in the band stays above them; once
    // another window is raised over it, the balls go above both.
    {"own_dialog_over_balls_on",
     {{1, D}, {5, M}, {901, B}, {902, B}, {903, B}, {7, O}},
     true,
     true},
    {"own_dialog_opened_on", {{1, D}, {5, M}, {7, O}, {901, B}, {902, B}, {903, B}}, true, false},
    {"own_dialog_covered_on", {{1, D}, {7, O}, {901, B}, {902, B}, {903, B}, {5, M}}, true, false},
    {"own_dialog_off", {{1, D}, {7, O}, {901, B}, {902, B}, {903, B}, {5, M}}, false, false},
    // Nothing to stand against: the balls keep their place, in their order.
    {"bare_server_off", {{8, U}, {902, B}, {901, B}, {903, B}}, false, false},
};

class EachDesktopSnapshot : public ::testing::TestWithParam<Row> {};

INSTANTIATE_TEST_SUITE_P(Recorded, EachDesktopSnapshot, ::testing::ValuesIn(kRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_P(EachDesktopSnapshot, TheBallsGoWhereUsersExpectThemWithTheFewestRestacks) {
    const Row& row = GetParam();
    const StackingSnapshot snapshot = Snapshot(row.bottomToTop, row.alwaysOnTop);
    const std::vector<Restack> restacks = BallRestacks(snapshot);
    if (row.inPlace) {
        EXPECT_TRUE(restacks.empty()) << restacks.size() << " restacks of balls in place";
    } else {
        EXPECT_FALSE(restacks.empty());
    }
    const auto after = Applied(snapshot.windows, restacks);
    EXPECT_TRUE(AsUsersExpect(snapshot, after));
    EXPECT_TRUE(BallRestacks({after, snapshot.ballOrder, snapshot.alwaysOnTop}).empty())
        << "the balls are not left in place";
}

TEST(BallRestacks, BareServerKeepsTheLowestBallWhereItIs) {
    const StackingSnapshot snapshot = Snapshot({{8, U}, {902, B}, {901, B}, {903, B}}, false);
    EXPECT_EQ(BallRestacks(snapshot),
              (std::vector<Restack>{{902, 901, StackMode::Above}, {903, 902, StackMode::Above}}));
}

TEST(BallRestacks, HiddenBallsAreLeftOut) {
    StackingSnapshot snapshot = Snapshot({{1, D}, {2, M}, {902, B}}, false);
    EXPECT_EQ(BallRestacks(snapshot), (std::vector<Restack>{{902, 1, StackMode::Above}}));
    snapshot.windows.pop_back();
    EXPECT_TRUE(BallRestacks(snapshot).empty());
}

// Managed balls go right below the lowest client one by one, each landing above the one before,
// under a window manager that moves a window asked to go right above a sibling only when it lies
// below it; in the band they are only ordered among themselves.
TEST(AsRestacksOfManagedBalls, EachBallGoesRightBelowTheLowestClient) {
    using platform::AsRestacksOfManagedBalls;
    const StackingSnapshot lifted =
        Snapshot({{8, U}, {5, M}, {2, M}, {901, B}, {902, B}, {903, B}}, false);
    EXPECT_EQ(AsRestacksOfManagedBalls(lifted, BallRestacks(lifted)),
              (std::vector<Restack>{{901, 5, StackMode::Below},
                                    {902, 5, StackMode::Below},
                                    {903, 5, StackMode::Below}}));
    const StackingSnapshot above = Snapshot({{1, D}, {903, B}, {901, B}, {902, B}, {5, M}}, false);
    EXPECT_EQ(AsRestacksOfManagedBalls(above, BallRestacks(above)),
              (std::vector<Restack>{{901, 5, StackMode::Below},
                                    {902, 5, StackMode::Below},
                                    {903, 5, StackMode::Below}}));
    const StackingSnapshot inBand = Snapshot({{902, B}, {901, B}, {903, B}}, true);
    EXPECT_EQ(AsRestacksOfManagedBalls(inBand, BallRestacks(inBand)), BallRestacks(inBand));
}

// A window manager that lifts every unmanaged window above its own does it to balls that were
// put below a client; it is not seen where nothing asked them below one.
TEST(BallsLiftedAboveClients, SeenOnlyWhereTheBallsShouldLieBelowAClient) {
    const struct {
        const char* name;
        std::vector<Layer> bottomToTop;
        bool alwaysOnTop;
        bool lifted;
    } cases[] = {
        {"lifted over every client",
         {{5, M}, {2, M}, {901, B}, {902, B}, {903, B}, {9, U}},
         false,
         true},
        {"one ball left below", {{5, M}, {901, B}, {2, M}, {902, B}, {903, B}}, false, false},
        {"below every client", {{901, B}, {902, B}, {903, B}, {5, M}}, false, false},
        {"above by the setting", {{5, M}, {901, B}, {902, B}, {903, B}}, true, false},
        {"only a desktop window", {{1, D}, {901, B}, {902, B}, {903, B}}, false, false},
        {"no client", {{8, U}, {901, B}, {902, B}, {903, B}}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BallsLiftedAboveClients(Snapshot(c.bottomToTop, c.alwaysOnTop)), c.lifted)
            << c.name;
    }
}

} // namespace

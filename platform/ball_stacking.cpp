// SPDX-License-Identifier: MIT
#include "platform/ball_stacking.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace platform {

namespace {

using Windows = std::vector<StackedWindow>;

std::optional<std::size_t> HighestOf(const Windows& windows, StackedKind kind) {
    for (std::size_t i = windows.size(); i-- > 0;) {
        if (windows[i].kind == kind) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> LowestAbove(const Windows& windows, std::optional<std::size_t> floor,
                                       std::initializer_list<StackedKind> kinds) {
    for (std::size_t i = floor ? *floor + 1 : 0; i < windows.size(); ++i) {
        if (std::find(kinds.begin(), kinds.end(), windows[i].kind) != kinds.end()) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> LowestManagedAbove(const Windows& windows,
                                              std::optional<std::size_t> floor) {
    return LowestAbove(windows, floor, {StackedKind::Managed, StackedKind::Own});
}

std::optional<std::size_t> HighestClient(const Windows& windows) {
    const auto managed = HighestOf(windows, StackedKind::Managed);
    const auto desktop = HighestOf(windows, StackedKind::Desktop);
    if (!managed || !desktop) {
        return managed ? managed : desktop;
    }
    return std::max(*managed, *desktop);
}

} // namespace

std::vector<Restack> BallRestacks(const StackingSnapshot& snapshot) {
    const Windows& windows = snapshot.windows;
    const auto indexOf = [&](uint32_t id) -> std::optional<std::size_t> {
        const auto at = std::find_if(windows.begin(), windows.end(), [&](const StackedWindow& w) {
            return w.id == id && w.kind == StackedKind::Ball;
        });
        return at == windows.end() ? std::nullopt
                                   : std::optional<std::size_t>(at - windows.begin());
    };
    std::vector<uint32_t> balls;
    std::vector<std::size_t> levels;
    for (const uint32_t ball : snapshot.ballOrder) {
        if (const auto level = indexOf(ball)) {
            balls.push_back(ball);
            levels.push_back(*level);
        }
    }
    if (balls.empty()) {
        return {};
    }

    // The balls stand above the floor and below the ceiling, either of which may be missing.
    std::optional<std::size_t> floor;
    std::optional<std::size_t> ceiling;
    if (snapshot.alwaysOnTop) {
        floor = HighestClient(windows);
        ceiling = LowestAbove(windows, floor, {StackedKind::Own});
    } else {
        floor = HighestOf(windows, StackedKind::Desktop);
        ceiling = LowestManagedAbove(windows, floor);
    }
    const bool inOrder = std::is_sorted(levels.begin(), levels.end());
    const bool inBand = std::all_of(levels.begin(), levels.end(), [&](std::size_t level) {
        return (!floor || level > *floor) && (!ceiling || level < *ceiling);
    });
    if (inOrder && inBand) {
        return {};
    }

    std::vector<Restack> restacks;
    if (floor) {
        restacks.push_back({balls.front(), windows[*floor].id, StackMode::Above});
    } else if (ceiling) {
        restacks.push_back({balls.front(), windows[*ceiling].id, StackMode::Below});
    }
    // Each next ball right above the one before; with nothing to stand against the lowest ball
    // keeps its place.
    for (std::size_t i = 1; i < balls.size(); ++i) {
        restacks.push_back({balls[i], balls[i - 1], StackMode::Above});
    }
    return restacks;
}

std::vector<Restack> AsRestacksOfManagedBalls(const StackingSnapshot& snapshot,
                                              const std::vector<Restack>& restacks) {
    const Windows& windows = snapshot.windows;
    const auto ceiling =
        snapshot.alwaysOnTop
            ? std::nullopt
            : LowestManagedAbove(windows, HighestOf(windows, StackedKind::Desktop));
    if (restacks.empty() || !ceiling) {
        return restacks;
    }
    std::vector<Restack> belowCeiling;
    for (const uint32_t ball : snapshot.ballOrder) {
        if (std::any_of(windows.begin(), windows.end(), [&](const StackedWindow& w) {
                return w.id == ball && w.kind == StackedKind::Ball;
            })) {
            belowCeiling.push_back({ball, windows[*ceiling].id, StackMode::Below});
        }
    }
    return belowCeiling;
}

bool BallsBelongBelowAClient(const StackingSnapshot& snapshot) {
    return !snapshot.alwaysOnTop &&
           LowestManagedAbove(snapshot.windows, HighestOf(snapshot.windows, StackedKind::Desktop));
}

bool BallsLiftedAboveClients(const StackingSnapshot& snapshot) {
    const Windows& windows = snapshot.windows;
    const auto highest = HighestClient(windows);
    if (!BallsBelongBelowAClient(snapshot) || !highest) {
        return false;
    }
    bool anyBall = false;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].kind == StackedKind::Ball) {
            anyBall = true;
            if (i < *highest) {
                return false;
            }
        }
    }
    return anyBall;
}

} // namespace platform

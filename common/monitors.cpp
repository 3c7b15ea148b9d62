// SPDX-License-Identifier: MIT
#include "common/monitors.h"

#include <QRegion>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace common {

namespace {

// Works out where windows, discs and points stand on a desktop of several monitors, with plain
// rectangle arithmetic and no state kept between calls. KeptOnMonitors tries the window in the
// rectangles that CoveredRectangles builds from the monitor edges, places it in each with
// KeptInsideScreen and keeps the nearest place that WhollyOn confirms. Right and bottom edges are
// computed as left plus width and top plus height, because QRect's own right() and bottom() come
// out one less.
bool WhollyOn(const QRect& area, std::span<const QRect> monitors) {
    QRegion uncovered(area);
    for (const QRect& monitor : monitors) {
        // Taking the monitors away one after another lets an area that spans two adjoining
        // monitors count as covered, which a test against each monitor alone would miss.
        uncovered -= QRegion(monitor);
    }
    return uncovered.isEmpty();
}

// The square root is left out because callers only compare distances with each other or with a
// squared radius.
double SquaredDistance(QPointF a, QPointF b) {
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// The point of the rectangle (its edges exclusive at right and bottom) nearest to the point.
QPointF NearestPointOf(const QRect& rect, QPointF point) {
    // std::clamp needs a low bound no greater than the high one, so the rectangle must not have a
    // negative width or height.
    return {std::clamp(point.x(), static_cast<double>(rect.left()),
                       static_cast<double>(rect.left() + rect.width())),
            std::clamp(point.y(), static_cast<double>(rect.top()),
                       static_cast<double>(rect.top() + rect.height()))};
}

// Every rectangle between two monitor edges across and two down that lies wholly on the
// monitors. The nearest place on the monitors lies inside one of them.
std::vector<QRect> CoveredRectangles(std::span<const QRect> monitors) {
    std::vector<int> xs;
    std::vector<int> ys;
    for (const QRect& m : monitors) {
        xs.insert(xs.end(), {m.left(), m.left() + m.width()});
        ys.insert(ys.end(), {m.top(), m.top() + m.height()});
    }
    // Monitors side by side share edges, and a duplicate would give rectangles of no width.
    // Monitors from 0 to 1920 and from 1920 to 3840 leave 0, 1920 and 3840, so the pairs include 0
    // to 3840, which spans both.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<QRect> covered;
    for (std::size_t left = 0; left < xs.size(); ++left) {
        for (std::size_t right = left + 1; right < xs.size(); ++right) {
            for (std::size_t top = 0; top < ys.size(); ++top) {
                for (std::size_t bottom = top + 1; bottom < ys.size(); ++bottom) {
                    const QRect r(xs[left], ys[top], xs[right] - xs[left], ys[bottom] - ys[top]);
                    if (WhollyOn(r, monitors)) {
                        covered.push_back(r);
                    }
                }
            }
        }
    }
    return covered;
}

} // namespace

QPoint KeptInsideScreen(const QRect& window, const QRect& screen) {
    QPoint topLeft = window.topLeft();
    if (topLeft.y() < screen.top()) {
        topLeft.setY(screen.top());
    }
    if (topLeft.x() < screen.left()) {
        topLeft.setX(screen.left());
    }
    // These tests come last and so win for a window that is too large: 1000 high on a screen from
    // 0 to 800, it gets its top at 800 - 1000 = -200.
    if (topLeft.y() + window.height() > screen.top() + screen.height()) {
        topLeft.setY(screen.top() + screen.height() - window.height());
    }
    if (topLeft.x() + window.width() > screen.left() + screen.width()) {
        topLeft.setX(screen.left() + screen.width() - window.width());
    }
    return topLeft;
}

QPoint KeptOnMonitors(const QRect& window, std::span<const QRect> monitors) {
    // With no monitors the window stays put, which also keeps front() below from being called on
    // an empty span.
    if (monitors.empty() || WhollyOn(window, monitors)) {
        return window.topLeft();
    }
    const QPointF from = window.topLeft();
    std::optional<QPoint> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const QRect& area : CoveredRectangles(monitors)) {
        const QPoint place = KeptInsideScreen(window, area);
        const double distance = SquaredDistance(from, place);
        // A window larger than the area still gets a place from KeptInsideScreen, one that sticks
        // out of it, so the cover is tested again. Of equally near places the first found stays.
        if (distance < bestDistance && WhollyOn(QRect(place, window.size()), monitors)) {
            best = place;
            bestDistance = distance;
        }
    }
    if (best) {
        return *best;
    }
    // Too large for every monitor: flush with the edges of the nearest one.
    QPoint nearest = KeptInsideScreen(window, monitors.front());
    for (const QRect& monitor : monitors.subspan(1)) {
        const QPoint place = KeptInsideScreen(window, monitor);
        if (SquaredDistance(from, place) < SquaredDistance(from, nearest)) {
            nearest = place;
        }
    }
    return nearest;
}

bool ReachesMonitor(const QRect& area, std::span<const QRect> monitors) {
    return std::any_of(monitors.begin(), monitors.end(),
                       [&](const QRect& monitor) { return monitor.intersects(area); });
}

bool BallClockReachable(QPoint hourBallCentre, std::span<const QPoint> numeralCentres,
                        std::span<const QRect> monitors) {
    const auto onMonitors = [&](QPoint centre) {
        return std::any_of(monitors.begin(), monitors.end(),
                           [&](const QRect& monitor) { return monitor.contains(centre); });
    };
    const auto shown = std::count_if(numeralCentres.begin(), numeralCentres.end(), onMonitors);
    return onMonitors(hourBallCentre) &&
           2 * static_cast<std::size_t>(shown) > numeralCentres.size();
}

QRect MonitorHolding(QPoint point, std::span<const QRect> monitors) {
    const auto holding = std::find_if(monitors.begin(), monitors.end(), [&](const QRect& monitor) {
        return monitor.contains(point);
    });
    if (holding != monitors.end()) {
        return *holding;
    }
    // Of equally near monitors min_element gives the first in the list; for an empty list it gives
    // end().
    const auto nearest =
        std::min_element(monitors.begin(), monitors.end(), [&](const QRect& a, const QRect& b) {
            return SquaredDistance(point, NearestPointOf(a, point)) <
                   SquaredDistance(point, NearestPointOf(b, point));
        });
    return nearest != monitors.end() ? *nearest : QRect();
}

QRect MonitorsBounds(std::span<const QRect> monitors) {
    QRect bounds;
    for (const QRect& monitor : monitors) {
        // United with a null rectangle, QRect gives back the other one, so the starting value does
        // not pull the origin into the bounds.
        bounds = bounds.united(monitor);
    }
    return bounds;
}

} // namespace common

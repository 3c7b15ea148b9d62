// SPDX-License-Identifier: MIT
#include "tests/e2e/xdotool.h"

#include "tests/support/wait.h"

#include <QProcess>

namespace e2e {

using namespace std::chrono_literals;

bool xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tests::waitUntil([&] { return tool.state() == QProcess::NotRunning; })) {
        tool.kill();
        tool.waitForFinished(tests::kStateWaitMs);
        return false;
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool pointerTo(QPoint screenPos) {
    return xdotool({QStringLiteral("mousemove"), QString::number(screenPos.x()),
                    QString::number(screenPos.y())});
}

bool dragBy(QPoint from, QPoint by) {
    constexpr int kSteps = 4;
    bool ok = pointerTo(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= kSteps && ok; ++i) {
        // Each step is its own motion event, as a hand makes them.
        tests::runEventsFor(30ms);
        // Multiplying before dividing makes the last step land exactly on from + by: 40 pixels
        // give 10, 20, 30, 40.
        ok = pointerTo(from + by * i / kSteps);
    }
    return ok && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool click(QPoint at, int button) {
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QString::number(button)});
}

bool key(const QString& name) {
    return xdotool({QStringLiteral("key"), name});
}

} // namespace e2e

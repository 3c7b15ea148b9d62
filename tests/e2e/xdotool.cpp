#include "tests/e2e/xdotool.h"

#include <QProcess>
#include <QThread>
#include <cstdlib>

namespace e2e {

bool xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(5000) && tool.exitCode() == 0;
}

bool pointerTo(QPoint screenPos) {
    return xdotool({QStringLiteral("mousemove"), QString::number(screenPos.x()),
                    QString::number(screenPos.y())});
}

bool dragBy(QPoint from, QPoint by) {
    constexpr int kSteps = 4;
    bool ok = pointerTo(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QThread::msleep(50);
    for (int i = 1; i <= kSteps && ok; ++i) {
        ok = pointerTo(from + by * i / kSteps);
        QThread::msleep(30);
    }
    return ok && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool click(QPoint at, int button) {
    return pointerTo(at) && xdotool({QStringLiteral("click"), QString::number(button)});
}

} // namespace e2e

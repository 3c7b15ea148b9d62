// SPDX-License-Identifier: MIT
#include "tests/e2e/two_monitor_server.h"

#include "tests/support/wait.h"

#include <QFile>
#include <QThread>
#include <QtGlobal>
#include <optional>

namespace e2e {

namespace {

// RandR's geometry text: width/mm x height/mm + x + y, at 96 dots per inch.
QString MonitorGeometry(const QRect& m) {
    // Pixels become whole millimetres, since 96 dots make 25.4 mm: 1920 gives 508 and 1080 gives
    // 285.75, rounded to 286. A 1920x1080 monitor at the origin thus reads 1920/508x1080/286+0+0.
    const auto mm = [](int pixels) { return qRound(pixels * 25.4 / 96.0); };
    return QStringLiteral("%1/%2x%3/%4+%5+%6")
        .arg(m.width())
        .arg(mm(m.width()))
        .arg(m.height())
        .arg(mm(m.height()))
        .arg(m.x())
        .arg(m.y());
}

// What the tool wrote, or nothing when it failed.
std::optional<QByteArray> Run(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    // A tool that cannot be started also fails the wait, so it ends here like one that runs too
    // long, crashes or exits with an error. One still running is killed when the QProcess goes out
    // of scope.
    if (!tool.waitForFinished(tests::kStateWaitMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        return std::nullopt;
    }
    // Success may well be an empty array, as xrandr --setmonitor prints nothing; callers test the
    // optional, not the bytes.
    return tool.readAllStandardOutput();
}

} // namespace

TwoMonitorServer::TwoMonitorServer(std::vector<QRect> monitors)
    : monitors_(std::move(monitors)), previousDisplay_(qgetenv("DISPLAY")) {
    // A null rectangle united with another gives the other, so the first monitor sets the start.
    // 1920x1080 at 0,0 and 1280x1024 at 1920,0 make a screen of 3200x1080.
    QRect screen;
    for (const QRect& m : monitors_) {
        screen = screen.united(m);
    }
    // The order matters: start() takes only a size, so the monitors must begin at 0,0, and
    // splitIntoMonitors() needs the DISPLAY that start() sets.
    ready_ = !monitors_.empty() && screen.topLeft() == QPoint(0, 0) && start(screen.size()) &&
             splitIntoMonitors();
}

TwoMonitorServer::~TwoMonitorServer() {
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(tests::kStateWaitMs)) {
            server_.kill();
            server_.waitForFinished(tests::kStateWaitMs);
        }
    }
    if (previousDisplay_.isNull()) {
        qunsetenv("DISPLAY");
    } else {
        qputenv("DISPLAY", previousDisplay_);
    }
}

bool TwoMonitorServer::start(QSize screen) {
    // -noreset: the monitors are the server's state and would go with the last client. -s 0:
    // it never blanks by itself, which the ball clock takes for a screensaver running.
    const QString displayFile = folder_.filePath(QStringLiteral("display"));
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec Xvfb -displayfd 3 -screen 0 %1x%2x24 -nolisten tcp "
                                  "-noreset -dpi 96 -s 0 2>/dev/null 3>\"$0\"")
                       .arg(screen.width())
                       .arg(screen.height()),
                   displayFile});
    if (!server_.waitForStarted(tests::kStateWaitMs)) {
        return false;
    }
    for (int tries = 0; tries < tests::kStateWaitMs / 10 && server_.state() == QProcess::Running;
         ++tries) {
        QFile file(displayFile);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray number = file.readAll().trimmed();
            if (!number.isEmpty() && file.size() > 0 && number.toInt() >= 0) {
                qputenv("DISPLAY", ':' + number);
                return true;
            }
        }
        QThread::msleep(10);
    }
    return false;
}

bool TwoMonitorServer::splitIntoMonitors() const {
    const QString xrandr = QStringLiteral("xrandr");
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
        // The first monitor takes the server's one output, and with it the primary place.
        const QString name = QStringLiteral("monitor%1").arg(i + 1);
        const QString output = i == 0 ? QStringLiteral("screen") : QStringLiteral("none");
        if (!Run(xrandr,
                 {QStringLiteral("--setmonitor"), name, MonitorGeometry(monitors_[i]), output})) {
            return false;
        }
    }
    // The exit codes alone are not relied on: the listing's first line must give the count, such
    // as Monitors: 2 for two rectangles.
    const auto listed = Run(xrandr, {QStringLiteral("--listmonitors")});
    return listed && listed->startsWith(QByteArray("Monitors: ") +
                                        QByteArray::number(static_cast<int>(monitors_.size())));
}

bool TwoMonitorServer::changeScreenTo(QSize size) {
    const QString xrandr = QStringLiteral("xrandr");
    // The names are those splitIntoMonitors() gave. After an earlier change monitors_ holds one
    // entry with no monitor1 behind it, so a failed delete is ignored.
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
        Run(xrandr, {QStringLiteral("--delmonitor"), QStringLiteral("monitor%1").arg(i + 1)});
    }
    const QString w = QString::number(size.width());
    const QString h = QString::number(size.height());
    // The text, such as 1280x720, serves both as the mode's name and as the size that --fb
    // expects.
    const QString mode = w + u'x' + h;
    // The mode may be there from an earlier change.
    Run(xrandr, {QStringLiteral("--newmode"), mode, QStringLiteral("0"), w, w, w, w, h, h, h, h});
    Run(xrandr, {QStringLiteral("--addmode"), QStringLiteral("screen"), mode});
    // This is the step that decides: if the mode could not be made or added above, the switch
    // fails here and monitors_ keeps its old value.
    if (!Run(xrandr, {QStringLiteral("--output"), QStringLiteral("screen"),
                      QStringLiteral("--mode"), mode, QStringLiteral("--fb"), mode})) {
        return false;
    }
    monitors_ = {QRect(QPoint(0, 0), size)};
    const auto listed = Run(xrandr, {QStringLiteral("--listmonitors")});
    return listed && listed->startsWith("Monitors: 1") &&
           listed->contains(QString::number(size.width()).toUtf8() + '/');
}

bool TwoMonitorServer::unplugLastMonitor() {
    // At least one monitor has to stay, so a single one is refused before xrandr is asked.
    if (monitors_.size() < 2) {
        return false;
    }
    const QString xrandr = QStringLiteral("xrandr");
    // Names count from 1, so the vector's size names its last entry: with two monitors this
    // deletes monitor2. The entry is dropped only after xrandr agrees.
    if (!Run(xrandr,
             {QStringLiteral("--delmonitor"), QStringLiteral("monitor%1").arg(monitors_.size())})) {
        return false;
    }
    monitors_.pop_back();
    const auto listed = Run(xrandr, {QStringLiteral("--listmonitors")});
    return listed && listed->startsWith(QByteArray("Monitors: ") +
                                        QByteArray::number(static_cast<int>(monitors_.size())));
}

} // namespace e2e

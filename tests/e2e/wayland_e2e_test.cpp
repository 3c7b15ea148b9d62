// SPDX-License-Identifier: MIT
// Both clocks in the Wayland sessions people run, headless, through XWayland: sway, mutter and
// KWin. A session that cannot start on this machine is skipped with its reason.
#include "queloclock/face/ring_geometry.h"
#include "tests/e2e/clock_places.h"
#include "tests/e2e/program.h"
#include "tests/e2e/wayland_session.h"
#include "tests/e2e/x_display.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSettings>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QSize kScreen(1920, 1080);
const QPoint kCentre(960, 540);
// The desktop behind the clocks: teal, with a magenta square round the centre, where the clock
// stands and the iris closes.
const QColor kDesktop(0x00, 0x80, 0x80);
const QColor kMark(0xFF, 0x00, 0xFF);
const QRect kMarkRect(kCentre - QPoint(300, 300), QSize(600, 600));
QColor desktopAt(QPoint place) {
    return kMarkRect.contains(place) ? kMark : kDesktop;
}
// The stage's background colour, stored as BGR: none of the desktop's colours, nor black.
const QColor kStageBackground(0x20, 0x40, 0x80);
constexpr const char* kStageBackgroundStored = "\" 8405024\"";

bool near(QRgb pixel, const QColor& colour, int tolerance = 24) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

int countNear(const QImage& image, const QColor& colour, int tolerance = 24) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
        }
    }
    return count;
}

QString today(const char* timeOfDay) {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd ")) +
           QString::fromLatin1(timeOfDay);
}

QByteArray storedValue(const e2e::Program& program, const QString& file, const char* key) {
    const QByteArray ini = program.readConfigFile(file);
    for (const QByteArray& line : ini.split('\n')) {
        if (line.startsWith(QByteArray(key) + '=')) {
            return line.mid(static_cast<qsizetype>(qstrlen(key)) + 1).trimmed();
        }
    }
    return {};
}

class InWaylandSession : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        session_ = std::make_unique<e2e::WaylandSession>(QString::fromLatin1(GetParam()));
        if (session_->kind() == QLatin1String("kwin")) {
            authoriseWithKWin();
        }
        if (const auto reason = session_->start()) {
            GTEST_SKIP() << GetParam() << " cannot start here: " << reason->toStdString();
        }
        x_ = std::make_unique<e2e::XDisplay>(session_->display());
        ASSERT_TRUE(x_->isOpen()) << "no XWayland at " << session_->display().toStdString();
        if (session_->kind() == QLatin1String("sway")) {
            // The user answered the desktop's question once: photographs of the screen allowed.
            ASSERT_TRUE(session_->run(
                {QStringLiteral("gdbus"), QStringLiteral("call"), QStringLiteral("--session"),
                 QStringLiteral("--dest"),
                 QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
                 QStringLiteral("--object-path"),
                 QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
                 QStringLiteral("--method"),
                 QStringLiteral("org.freedesktop.impl.portal.PermissionStore.SetPermission"),
                 QStringLiteral("screenshot"), QStringLiteral("true"), QStringLiteral("screenshot"),
                 QString(), QStringLiteral("['yes']")}));
        }
    }

    // KWin photographs the screen for the programs whose desktop file says so: the shipped one,
    // naming the executable under test.
    void authoriseWithKWin() {
        QFile shipped(QStringLiteral(CLOCKS_SOURCE_DIR "/data/queloclock.desktop"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QByteArray entry = shipped.readAll();
        ASSERT_TRUE(entry.contains("X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2"));
        entry.replace("\nExec=queloclock\n",
                      "\nExec=" + e2e::executableBeside(QStringLiteral("queloclock")).toUtf8() +
                          '\n');
        const QString folder = session_->homePath() + QStringLiteral("/.local/share/applications");
        QDir().mkpath(folder);
        QFile desktopFile(folder + QStringLiteral("/queloclock.desktop"));
        ASSERT_TRUE(desktopFile.open(QIODevice::WriteOnly));
        desktopFile.write(entry);
    }

    // The desktop's known picture, drawn by a native Wayland client (a background of the
    // compositor's layer shell); once the compositor shows it, where the test can see what the
    // compositor shows.
    void showDesktop() {
        QImage desktop(kScreen, QImage::Format_RGB32);
        desktop.fill(kDesktop);
        QPainter(&desktop).fillRect(kMarkRect, kMark);
        const QString file = session_->homePath() + QStringLiteral("/desktop.png");
        ASSERT_TRUE(desktop.save(file));
        session_->handOver(file);
        session_->launch({QStringLiteral("swaybg"), QStringLiteral("-i"), file,
                          QStringLiteral("-m"), QStringLiteral("stretch")});
        if (session_->kind() == QLatin1String("sway")) {
            ASSERT_TRUE(tests::waitUntil([&] {
                return countNear(session_->screenPicture(), kMark) > 300'000;
            })) << "the desktop's picture is not on the screen";
        }
    }

    std::vector<e2e::TopWindow> waitForWindows(const e2e::Program& program, std::size_t count) {
        std::vector<e2e::TopWindow> windows;
        EXPECT_TRUE(tests::waitUntil([&] {
            windows = x_->windowsOf(program.pid());
            return windows.size() == count;
        })) << "windows seen: "
            << windows.size() << " of " << count;
        return windows;
    }

    std::unique_ptr<e2e::WaylandSession> session_;
    std::unique_ptr<e2e::XDisplay> x_;
};

// The numerals stand on their ring where the program puts them, round: what the compositor shows
// at a ball's corner is the desktop behind it.
TEST_P(InWaylandSession, TheFifteenBallsStandAtTheirPlacesAndAreRound) {
    showDesktop();
    e2e::Program clock(QStringLiteral("queloclock"));
    const quelo::ClockSettings s = e2e::clockAt(700 * 15, 400 * 15);
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                          "[Setting]\nFormX=\" 10500\"\nFormY=\" 6000\"\n");
    session_->admit(clock);
    clock.start();
    std::vector<e2e::TopWindow> windows = waitForWindows(clock, 15);
    ASSERT_EQ(windows.size(), 15u);

    for (int k = 1; k <= 12; ++k) {
        const QPoint expected = e2e::numeralAt(s, k);
        ASSERT_TRUE(tests::waitUntil([&] {
            windows = x_->windowsOf(clock.pid());
            return std::any_of(windows.begin(), windows.end(), [&](const auto& w) {
                return w.geometry == QRect(expected, QSize(25, 25));
            });
        })) << "numeral "
            << k << " not at " << expected.x() << "," << expected.y();
    }
    if (session_->kind() != QLatin1String("sway")) {
        return; // the compositor's own picture is had here only where it speaks wlroots' protocols
    }
    // The hand balls, shown at their places from the start, may lie over a numeral.
    std::vector<QRect> hands;
    for (const auto& w : x_->windowsOf(clock.pid())) {
        bool numeral = false;
        for (int k = 1; k <= 12; ++k) {
            numeral = numeral || w.geometry.topLeft() == e2e::numeralAt(s, k);
        }
        if (!numeral) {
            hands.push_back(w.geometry);
        }
    }
    const auto underAHand = [&](QPoint p) {
        return std::any_of(hands.begin(), hands.end(),
                           [&](const QRect& r) { return r.contains(p); });
    };
    const QImage screen = session_->screenPicture();
    ASSERT_FALSE(screen.isNull()) << "grim gave no picture";
    for (int k = 1; k <= 12; ++k) {
        const QPoint at = e2e::numeralAt(s, k);
        const QPoint corner = at + QPoint(1, 1);
        const QPoint middle = at + QPoint(12, 12);
        if (underAHand(corner) || underAHand(middle)) {
            continue;
        }
        EXPECT_TRUE(near(screen.pixel(corner), desktopAt(corner)))
            << "numeral " << k << "'s corner is not the desktop: the ball is square";
        EXPECT_FALSE(near(screen.pixel(middle), desktopAt(middle)))
            << "numeral " << k << " does not show itself";
    }
}

// The hourly show opens on a photograph of the real desktop (seen here through the stage, an X
// window, where the X server itself never sees the native window) where the desktop gives one,
// and on the stage's plain background colour where it does not: never on black.
TEST_P(InWaylandSession, TheShowOpensOnThePhotographOfTheDesktopNeverOnBlack) {
    showDesktop();
    e2e::Program clock(QStringLiteral("queloclock"));
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                          QByteArray("[Setting]\nM_Color_B=") + kStageBackgroundStored + '\n');
    // The program says which file of the portal it read the picture from.
    clock.setEnvironment(QStringLiteral("QT_LOGGING_RULES"),
                         QStringLiteral("clocks.screenshots.debug=true"));
    const bool photographs = session_->kind() != QLatin1String("mutter");
    const int area = kMarkRect.width() * kMarkRect.height();
    int mark = 0;
    int background = 0;
    int black = 0;
    // One show from its start; whether its first frames showed the photograph (or, without one,
    // the background) round the centre. The opening effects differ in where they show the
    // photograph longest.
    const auto showOnce = [&] {
        session_->admit(clock);
        // Held until the face is up, so that the full hour comes while it runs however long the
        // start takes.
        clock.startHeld(today("09:59:55"));
        (void)waitForWindows(clock, 15);
        clock.releaseClock();
        unsigned long stage = 0;
        EXPECT_TRUE(tests::waitUntil([&] {
            for (const auto& window : x_->windowsOf(clock.pid())) {
                if (window.geometry == QRect(QPoint(0, 0), kScreen)) {
                    stage = window.id;
                }
            }
            return stage != 0;
        })) << "no stage over the screen";
        return stage != 0 && tests::waitUntil([&] {
                   const QImage picture = x_->grabWindow(stage, kMarkRect);
                   mark = std::max(mark, countNear(picture, kMark));
                   background = std::max(background, countNear(picture, kStageBackground));
                   black = std::max(black, countNear(picture, Qt::black, 8));
                   return photographs ? mark > area / 10 : background > area / 2;
               });
    };
    bool shown = showOnce();
    // Where the test cannot see what the compositor shows (KWin), the desktop's picture may not
    // have been up for the first show: a later one then has it.
    for (int again = 0; !shown && again < 2 && session_->kind() == QLatin1String("kwin"); ++again) {
        clock.stop();
        shown = showOnce();
    }
    EXPECT_TRUE(shown) << "the stage showed neither the desktop nor its background: desktop "
                       << mark << ", background " << background << ", black " << black;
    if (session_->kind() == QLatin1String("sway")) {
        const QByteArray log = clock.errorOutput();
        const auto said = log.indexOf("picture read and deleted: ");
        ASSERT_GE(said, 0) << log.toStdString();
        const QByteArray file = log.mid(said + 26, log.indexOf('\n', said) - said - 26);
        EXPECT_FALSE(file.isEmpty());
        EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(file))) << file.toStdString();
    }
    if (!photographs) {
        // mutter alone has no screenshot service: GNOME Shell brings it.
        EXPECT_EQ(mark, 0);
        EXPECT_TRUE(tests::waitUntil(
            [&] { return clock.errorOutput().contains("screen photograph not taken"); }));
        EXPECT_EQ(clock.errorOutput().count("screen photograph not taken"), 1)
            << clock.errorOutput().toStdString();
    }
}

// Started, placed by the stored place, and ended by the session three times over, the pendulum
// clock stands at its place each time and stores that place.
TEST_P(InWaylandSession, LomarclockKeepsItsStoredPlaceOverThreeStartsAndQuits) {
    e2e::Program clock(QStringLiteral("lomarclock"));
    const QString ini = QStringLiteral("Lomar_Clock/Lomar_Clock.ini");
    clock.writeConfigFile(ini, "[Setting]\nFormX=\" 4500\"\nFormY=\" 3000\"\n");
    for (int round = 1; round <= 3; ++round) {
        session_->admit(clock);
        clock.start();
        std::vector<e2e::TopWindow> windows;
        EXPECT_TRUE(tests::waitUntil([&] {
            windows = x_->windowsOf(clock.pid());
            return windows.size() == 1 && windows.front().geometry.topLeft() == QPoint(300, 200);
        })) << "start "
            << round << ": at "
            << (windows.empty() ? QPoint(-1, -1) : windows.front().geometry.topLeft()).x() << ","
            << (windows.empty() ? QPoint(-1, -1) : windows.front().geometry.topLeft()).y();
        clock.stop();
        EXPECT_EQ(storedValue(clock, ini, "FormX"), QByteArray("\" 4500\"")) << "start " << round;
        EXPECT_EQ(storedValue(clock, ini, "FormY"), QByteArray("\" 3000\"")) << "start " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, InWaylandSession, ::testing::Values("sway", "mutter", "kwin"),
                         [](const auto& test) { return std::string(test.param); });

} // namespace

// SPDX-License-Identifier: MIT
// queloclock in a Wayland session as its photographs of the screen see it: from the desktop's
// screenshot services on the session bus. The bus is a private one, and the services on it are
// the screenshot_peer helper, answering with the values of each case, hostile ones included.
#include "tests/e2e/private_bus.h"
#include "tests/e2e/program.h"
#include "tests/e2e/x_display.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A clock in a Wayland session of the given desktop (on the tests' X server), whose session bus
// is the private one, saying what its photographs do.
void IntoSession(e2e::Program& clock, const e2e::PrivateBus& bus, const char* desktop) {
    clock.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    clock.setEnvironment(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    clock.setEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), QString::fromLatin1(desktop));
    clock.setEnvironment(QStringLiteral("QT_LOGGING_RULES"),
                         QStringLiteral("queloclock.info=true;clocks.screenshots.debug=true"));
}

QByteArray ContentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the clock decided about the file the portal named.
bool Decided(const e2e::Program& clock) {
    const QByteArray log = clock.errorOutput();
    return log.contains("picture read and deleted") || log.contains("left in place");
}

enum class Named { OldText, SettingsFile, OldPicture, FreshPicture, FreshLink };

struct PortalAnswer {
    const char* name;
    uint code;
    Named file;
    bool deleted;
};

void PrintTo(const PortalAnswer& c, std::ostream* out) {
    *out << c.name;
}

class PortalAnswers : public ::testing::TestWithParam<PortalAnswer> {};

// The portal's answer names a file: only the picture it has just written for the request, and
// told of as a success, is deleted; any other file it names stays as it was.
TEST_P(PortalAnswers, OnlyThePictureJustWrittenForTheRequestIsDeleted) {
    const PortalAnswer& c = GetParam();
    e2e::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
    e2e::Program clock(QStringLiteral("queloclock"));
    const QString home = clock.homePath();
    QString path;
    QString uri;
    switch (c.file) {
    case Named::OldText:
        QDir(home).mkpath(QStringLiteral("Documents"));
        path = home + QStringLiteral("/Documents/important.txt");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("what the user wrote\n");
        }
        break;
    case Named::SettingsFile:
        clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                              "[Setting]\nFormX=\" 7000\"\n");
        path = clock.configHome() + QStringLiteral("/Quelo_Clock/Quelo_Clock.ini");
        break;
    case Named::OldPicture: {
        path = home + QStringLiteral("/holiday.png");
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        ASSERT_TRUE(picture.save(path));
        break;
    }
    case Named::FreshPicture:
        path = home + QStringLiteral("/shot.png");
        uri = QStringLiteral("FRESH:") + path;
        break;
    case Named::FreshLink:
        path = home + QStringLiteral("/shot.png");
        uri = QStringLiteral("FRESHLINK:") + path;
        break;
    }
    if (uri.isEmpty()) {
        uri = QStringLiteral("file://") + path;
    }
    const QByteArray before = ContentsOf(path);
    e2e::ScreenshotPeer portal(bus, {QStringLiteral("portal"), QString::number(c.code), uri});
    ASSERT_TRUE(portal.ready());

    IntoSession(clock, bus, "GNOME");
    clock.start();
    ASSERT_TRUE(tests::waitUntil([&] { return portal.requests() > 0; }))
        << "the clock asked the portal for no picture";
    ASSERT_TRUE(tests::waitUntil([&] { return Decided(clock) || !clock.running(); }))
        << clock.errorOutput().toStdString();
    EXPECT_TRUE(clock.running());
    struct stat named {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &named) != 0, c.deleted)
        << clock.errorOutput().toStdString();
    if (!c.deleted) {
        if (!before.isEmpty()) {
            EXPECT_EQ(ContentsOf(path), before);
        }
        EXPECT_EQ(clock.errorOutput().count("left in place"), 1)
            << clock.errorOutput().toStdString();
    }
    if (c.file == Named::FreshLink) {
        EXPECT_TRUE(QFile::exists(path + QStringLiteral(".target.png")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PortalAnswers,
    ::testing::Values(PortalAnswer{"a_text_of_the_user", 0, Named::OldText, false},
                      PortalAnswer{"the_clocks_own_settings", 0, Named::SettingsFile, false},
                      PortalAnswer{"a_picture_made_before_the_request", 0, Named::OldPicture,
                                   false},
                      PortalAnswer{"a_new_picture_with_a_cancel", 1, Named::FreshPicture, false},
                      PortalAnswer{"a_new_link_to_a_new_picture", 0, Named::FreshLink, false},
                      PortalAnswer{"the_new_picture_of_a_success", 0, Named::FreshPicture, true}),
    [](const auto& test) { return std::string(test.param.name); });

struct KWinAnswer {
    const char* name;
    const char* width;
    const char* height;
    const char* stride;
    const char* format;
    const char* bytes;
};

void PrintTo(const KWinAnswer& c, std::ostream* out) {
    *out << c.name;
}

class KWinAnswers : public ::testing::TestWithParam<KWinAnswer> {};

// Whatever sizes KWin's answer gives, the clock looks at them before it uses them: it goes on
// running, and the show opens on its background colour.
TEST_P(KWinAnswers, TheClockGoesOnWhateverSizesTheAnswerGives) {
    const KWinAnswer& c = GetParam();
    e2e::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
    e2e::ScreenshotPeer kwin(bus, {QStringLiteral("kwin"), QString::fromLatin1(c.width),
                                   QString::fromLatin1(c.height), QString::fromLatin1(c.stride),
                                   QString::fromLatin1(c.format), QString::fromLatin1(c.bytes)});
    ASSERT_TRUE(kwin.ready());
    e2e::Program clock(QStringLiteral("queloclock"));
    IntoSession(clock, bus, "KDE");
    clock.start();
    ASSERT_TRUE(tests::waitUntil([&] { return kwin.requests() > 0; }))
        << "the clock asked KWin for no picture";
    EXPECT_TRUE(tests::waitUntil([&] {
        return clock.errorOutput().contains("KWin gave no picture") || !clock.running();
    })) << clock.errorOutput().toStdString();
    EXPECT_TRUE(clock.running()) << clock.errorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, KWinAnswers,
    ::testing::Values(
        KWinAnswer{"largest_height_and_stride", "1", "2147483647", "2147483647", "5", "4096"},
        KWinAnswer{"a_stride_short_of_the_width", "1", "1", "1", "5", "4"},
        KWinAnswer{"a_picture_far_larger_than_asked", "40000", "40000", "160000", "5", "4096"},
        KWinAnswer{"fewer_bytes_than_the_sizes_say", "1", "1", "4", "5", "2"}),
    [](const auto& test) { return std::string(test.param.name); });

struct StuckPeer {
    const char* name;
    const char* desktop;
    bool fifo; // else KWin trickles its bytes for ever
};

void PrintTo(const StuckPeer& c, std::ostream* out) {
    *out << c.name;
}

class StuckPeers : public ::testing::TestWithParam<StuckPeer> {};

// A peer that would hold the photograph's reading for ever (a FIFO named as the picture, a pipe
// that never ends) never keeps the clock from ending at the session's request, and the clock
// keeps its settings on the way.
TEST_P(StuckPeers, TheClockEndsAtTheSessionsRequest) {
    const StuckPeer& c = GetParam();
    e2e::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
    e2e::Program clock(QStringLiteral("queloclock"));
    const QString fifo = clock.homePath() + QStringLiteral("/shot.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QStringList peerArguments =
        c.fifo
            ? QStringList{QStringLiteral("portal"), QStringLiteral("0"),
                          QStringLiteral("file://") + fifo}
            : QStringList{QStringLiteral("kwin"), QStringLiteral("1"), QStringLiteral("1"),
                          QStringLiteral("4"),    QStringLiteral("5"), QStringLiteral("trickle")};
    e2e::ScreenshotPeer peer(bus, peerArguments);
    ASSERT_TRUE(peer.ready());
    IntoSession(clock, bus, c.desktop);
    clock.start();
    ASSERT_TRUE(tests::waitUntil([&] { return peer.requests() > 0; }))
        << "the clock asked for no picture";
    if (c.fifo) {
        // The clock has looked at what the portal named, and left it.
        EXPECT_TRUE(tests::waitUntil([&] { return Decided(clock); }))
            << clock.errorOutput().toStdString();
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(clock.pid()), SIGTERM), 0);
    EXPECT_EQ(clock.waitForExit(), 0) << "the clock did not end at SIGTERM";
    EXPECT_TRUE(
        clock.readConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini")).contains("FormX="));
    clock.kill();
}

INSTANTIATE_TEST_SUITE_P(Peers, StuckPeers,
                         ::testing::Values(StuckPeer{"a_fifo_named_by_the_portal", "GNOME", true},
                                           StuckPeer{"a_pipe_kwin_never_ends", "KDE", false}),
                         [](const auto& test) { return std::string(test.param.name); });

// The stage over the screen, of any window of the clock.
bool StageShown(const e2e::XDisplay& x, const e2e::Program& clock) {
    const auto windows = x.windowsOf(clock.pid());
    return std::any_of(windows.begin(), windows.end(), [&](const auto& w) {
        return w.geometry == QRect(QPoint(0, 0), x.screenSize());
    });
}

// Under the sanitizers, the faked time of day's library comes before theirs.
void WithFakedTimeOfDay(e2e::Program& program) {
    if (qEnvironmentVariableIsSet("ASAN_OPTIONS")) {
        program.setEnvironment(QStringLiteral("ASAN_OPTIONS"),
                               qEnvironmentVariable("ASAN_OPTIONS") +
                                   QStringLiteral(":verify_asan_link_order=0"));
    }
}

struct LateAnswer {
    const char* name;
    uint code;
    int requestsAfterTwoShows;
};

void PrintTo(const LateAnswer& c, std::ostream* out) {
    *out << c.name;
}

class LatePortal : public ::testing::TestWithParam<LateAnswer> {};

// A portal that is not there when the clock starts (the first request fails on the bus, so the
// desktop asked nobody) is asked at a later show; after that first answer the portal is asked
// again only if it gave a picture, so that the desktop never asks the user twice.
TEST_P(LatePortal, IsAskedAtALaterShowAndOnlyOnceUnlessItGaveAPicture) {
    const LateAnswer& c = GetParam();
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
    e2e::Program clock(QStringLiteral("queloclock"));
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"), "[Setting]\nM_Loop=1\n");
    IntoSession(clock, bus, "GNOME");
    WithFakedTimeOfDay(clock);
    const QString time =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")) + " 03:00:20";
    clock.start(time);
    ASSERT_TRUE(clock.waitForErrorLine("the screenshot portal refused"))
        << clock.errorOutput().toStdString();
    e2e::ScreenshotPeer portal(bus, {QStringLiteral("portal"), QString::number(c.code),
                                     QStringLiteral("FRESH:") + clock.homePath() + "/shot.png"});
    ASSERT_TRUE(portal.ready());

    for (int show = 1; show <= 2; ++show) {
        e2e::Program later(QStringLiteral("queloclock"));
        later.setEnvironment(QStringLiteral("HOME"), clock.homePath());
        later.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), clock.configHome());
        later.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), clock.homePath() + "/run");
        WithFakedTimeOfDay(later);
        later.start(time, {QStringLiteral("--show"), QStringLiteral("1")});
        EXPECT_EQ(later.waitForExit(), 0) << "show " << show << " not handed over";
        EXPECT_TRUE(tests::waitUntil([&] { return StageShown(x, clock); }))
            << "show " << show << " did not open";
        EXPECT_TRUE(tests::waitUntil([&] { return !StageShown(x, clock); }))
            << "show " << show << " did not end";
        if (show == 1) {
            EXPECT_TRUE(tests::waitUntil([&] { return portal.requests() == 1; }))
                << "the portal was not asked again at the show";
            // Its answer has come in before the next show.
            EXPECT_TRUE(tests::waitUntil([&] {
                return clock.errorOutput().contains("picture read and deleted") ||
                       clock.errorOutput().contains("the screenshot portal answered");
            }));
        }
    }
    EXPECT_TRUE(tests::waitUntil([&] { return portal.requests() >= c.requestsAfterTwoShows; }));
    EXPECT_EQ(portal.requests(), c.requestsAfterTwoShows);
    EXPECT_TRUE(clock.running());
}

INSTANTIATE_TEST_SUITE_P(Answers, LatePortal,
                         ::testing::Values(LateAnswer{"a_picture", 0, 2},
                                           LateAnswer{"a_refusal", 1, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace

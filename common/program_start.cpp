// SPDX-License-Identifier: MIT
#include "common/program_start.h"

#include "common/instance_lock.h"
#include "common/lazy_icon_engine.h"
#include "platform/log_quote.h"
#include "platform/settings_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QSaveFile>
#include <QtGlobal>
#include <cstdio>
#include <optional>
#include <xcb/xcb.h>

namespace common {

namespace {

// Takes a program from its command line to the point where it may open its windows, and builds its
// icon and autostart entry. PrepareStart handles the options, then opens the X display, then takes
// the instance lock, and returns an exit code as soon as one of these steps ends the start. The
// options come first so that help and the autostart switches work without an X server. What the
// running program needs afterwards leaves in StartGranted.
void SayLine(const ProgramIdentity& id, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(id.name), qPrintable(text));
}

// Run goes on to the display and the lock. The others end the start: PrepareStart turns Done into
// exit code 0, Failed into 1 and Refused, for a request value that its own check turned down, into
// 2.
enum class OptionOutcome { Run, Done, Failed, Refused };

void SayNoConfigHome(const ProgramIdentity& id) {
    SayLine(id, QStringLiteral("no folder for the autostart entry: no home folder found"));
}

bool WriteAutostartEntry(const ProgramIdentity& id) {
    const std::optional<QString> found = AutostartEntryPath(id.name);
    if (!found) {
        SayNoConfigHome(id);
        return false;
    }
    const QString& path = *found;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        SayLine(id, QStringLiteral("cannot write %1: %2")
                        .arg(platform::LogQuoted(path), out.errorString()));
        return false;
    }
    out.write(AutostartEntry(id, QCoreApplication::applicationFilePath()));
    if (!out.commit()) {
        SayLine(id, QStringLiteral("cannot write %1: %2")
                        .arg(platform::LogQuoted(path), out.errorString()));
        return false;
    }
    return true;
}

bool RemoveAutostartEntry(const ProgramIdentity& id) {
    const std::optional<QString> path = AutostartEntryPath(id.name);
    if (!path) {
        SayNoConfigHome(id);
        return false;
    }
    QFile entry(*path);
    if (entry.exists() && !entry.remove()) {
        SayLine(id, QStringLiteral("cannot remove %1: %2")
                        .arg(platform::LogQuoted(entry.fileName()), entry.errorString()));
        return false;
    }
    return true;
}

// Only a command line with arguments needs a parser, so a plain start stays as fast as it was.
OptionOutcome HandleOptions(int argc, char** argv, const ProgramIdentity& id,
                            const StartRequest* request, QString& requestValue) {
    if (argc <= 1) {
        return OptionOutcome::Run;
    }
    // This application object lasts only until the function returns, which leaves the program free
    // to construct its own afterwards; Qt allows one at a time.
    QCoreApplication parsing(argc, argv);
    QCoreApplication::setApplicationName(id.name);
    QCoreApplication::setApplicationVersion(QStringLiteral(CLOCKS_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(id.displayName + QStringLiteral(": ") + id.summary);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption autostart(
        QStringLiteral("autostart"), QStringLiteral("Start the clock at every login, then exit."));
    const QCommandLineOption noAutostart(
        QStringLiteral("no-autostart"),
        QStringLiteral("No longer start the clock at login, then exit."));
    parser.addOption(autostart);
    parser.addOption(noAutostart);
    if (request) {
        parser.addOption(request->option);
    }
    // parse() only reports, where process() would print and exit by itself. That keeps the
    // messages here and the exit codes in PrepareStart.
    if (!parser.parse(QCoreApplication::arguments())) {
        SayLine(id, parser.errorText());
        return OptionOutcome::Failed;
    }
    // The request is checked ahead of help and version, so a refused value ends the start even
    // when --help stands beside it. An empty refusal means that the value is accepted.
    if (request && parser.isSet(request->option)) {
        requestValue = parser.value(request->option);
        if (const QString refusal = request->refusal(requestValue); !refusal.isEmpty()) {
            SayLine(id, refusal);
            return OptionOutcome::Refused;
        }
    }
    // addHelpOption() defines both names, and both print the same text here.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return OptionOutcome::Done;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(id.name), CLOCKS_VERSION);
        return OptionOutcome::Done;
    }
    if (!parser.positionalArguments().isEmpty()) {
        SayLine(id,
                QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
        return OptionOutcome::Failed;
    }
    if (parser.isSet(autostart) && parser.isSet(noAutostart)) {
        SayLine(id, QStringLiteral("--autostart and --no-autostart exclude each other"));
        return OptionOutcome::Failed;
    }
    if (parser.isSet(autostart)) {
        return WriteAutostartEntry(id) ? OptionOutcome::Done : OptionOutcome::Failed;
    }
    if (parser.isSet(noAutostart)) {
        return RemoveAutostartEntry(id) ? OptionOutcome::Done : OptionOutcome::Failed;
    }
    return OptionOutcome::Run;
}

// The clock places, shapes and photographs windows, which a Wayland compositor does not let a
// client do; XWayland does. Returns the open connection to the display, or none on a platform
// other than X; nullopt when X is needed and its display cannot be opened.
std::optional<platform::XcbConnection> ChooseX(const ProgramIdentity& id) {
    // A platform set by the user takes precedence over the Wayland test. Only the exact value xcb
    // leads on to opening the display; any other, even an empty one, returns without a connection.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        if (qEnvironmentVariable("QT_QPA_PLATFORM") != QStringLiteral("xcb")) {
            return platform::XcbConnection();
        }
    } else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // Qt reads this variable when the GUI application is constructed, so it has to be set
        // before then.
        qputenv("QT_QPA_PLATFORM", "xcb");
        SayLine(id, QStringLiteral("a Wayland session: running on X through XWayland, since the "
                                   "clock needs window places and shapes"));
    }
    // xcb_connect returns an object even when it fails, never null, so the error has to be asked
    // for separately. A null name makes it use DISPLAY.
    platform::XcbConnection connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()) == 0) {
        return connection;
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    SayLine(id, display.isEmpty()
                    ? QStringLiteral("needs an X server or XWayland, and DISPLAY is not set")
                    : QStringLiteral("needs an X server or XWayland, and cannot open display %1")
                          .arg(display));
    return std::nullopt;
}

bool AnotherInstanceFound(const StartRequest* request) {
    return EarlierInstanceRuns() ||
           (request && request->instanceAnswers && request->instanceAnswers());
}

} // namespace

void SessionBusOnlyIfRunning() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An address of no known transport connects nowhere and starts nothing.
    const QByteArray address = QDir::isAbsolutePath(runtime)
                                   ? "unix:path=" + QFile::encodeName(runtime) + "/bus"
                                   : QByteArray("disabled:");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

StartResult PrepareStart(int argc, char** argv, const ProgramIdentity& id,
                         const StartRequest* request) {
    QString requestValue;
    switch (HandleOptions(argc, argv, id, request, requestValue)) {
    case OptionOutcome::Done:
        return 0;
    case OptionOutcome::Failed:
        return 1;
    case OptionOutcome::Refused:
        return 2;
    case OptionOutcome::Run:
        break;
    }
    std::optional<platform::XcbConnection> display = ChooseX(id);
    if (!display) {
        return 1;
    }
    SessionBusOnlyIfRunning();
    InstanceLockOutcome instance = TakeInstanceLock(InstanceLockPath(id.name));
    if (instance.state == InstanceLockOutcome::State::NotTaken && AnotherInstanceFound(request)) {
        instance.state = InstanceLockOutcome::State::AnotherRuns;
    }
    switch (instance.state) {
    case InstanceLockOutcome::State::AnotherRuns:
        return requestValue.isEmpty() ? 0 : request->handOver(requestValue);
    case InstanceLockOutcome::State::NotTaken:
        // A lock that cannot be taken must not keep the clock from running.
        SayLine(id, QStringLiteral("cannot take the lock %1: %2; running without it")
                        .arg(InstanceLockPath(id.name), instance.reason));
        break;
    case InstanceLockOutcome::State::Taken:
        break;
    }
    return StartGranted{std::move(instance.lock), std::move(*display), requestValue};
}

QIcon ProgramIcon(const QString& name) {
    return QIcon(new LazyIconEngine([name] {
        QIcon icon;
        for (const int size : {16, 32, 48}) {
            // Read as the PNGs they are: a reader left to guess the format loads every image
            // format plugin installed to ask it, which the clock then carries all day.
            QImageReader reader(QStringLiteral(":/icons/%1/%2.png").arg(name).arg(size), "png");
            reader.setAutoDetectImageFormat(false);
            icon.addPixmap(QPixmap::fromImage(reader.read()));
        }
        return icon;
    }));
}

// Writing and removing the entry both go by this path, so a changed name would leave an entry
// written under the old one behind.
std::optional<QString> AutostartEntryPath(const QString& name) {
    const std::optional<QString> configHome = platform::UserConfigHome();
    if (!configHome) {
        return std::nullopt;
    }
    return *configHome + QStringLiteral("/autostart/") + name + QStringLiteral(".desktop");
}

QString QuotedExecArgument(const QString& path) {
    QString quoted;
    quoted.reserve(path.size() + 2);
    quoted += u'"';
    for (const QChar c : path) {
        // These four characters keep a meaning inside double quotes in Exec, so each gets a
        // backslash, which EscapedEntryString then doubles. A dollar sign ends up behind two
        // backslashes in the file, and one backslash in the path becomes four.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    quoted += u'"';
    // The entry format reads its string escapes before the Exec rules apply (so a newline stays
    // in the one argument instead of starting a line of its own), and a field code starts with a
    // percent sign.
    return EscapedEntryString(quoted).replace(u'%', QStringLiteral("%%"));
}

// A single pass over the original text keeps the backslashes it adds from being escaped again, as
// could happen with one replacement after another.
QString EscapedEntryString(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The executable goes in twice in different forms: TryExec takes a plain string, while Exec is a
// command line with quotes and field codes. The name, display name and summary go in unescaped, so
// they must hold no newline or backslash.
QByteArray AutostartEntry(const ProgramIdentity& id, const QString& executable) {
    // TryExec lets the session skip the entry once the executable is gone, as after the
    // package's removal.
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + id.displayName +
                   QStringLiteral("\nComment=") + id.summary + QStringLiteral("\nTryExec=") +
                   EscapedEntryString(executable) + QStringLiteral("\nExec=") +
                   QuotedExecArgument(executable) + QStringLiteral("\nIcon=") + id.name +
                   QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

} // namespace common

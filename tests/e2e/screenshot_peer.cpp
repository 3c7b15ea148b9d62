// SPDX-License-Identifier: MIT
// A desktop's screenshot services on the tests' private session bus, answering as told, hostile
// values included:
//   screenshot_peer portal CODE|never [URI]
//       the screenshot portal: every request gets its handle and then a Response with the code
//       (none for "never") and, when given, the URI (the text "FRESH:PATH" writes a small PNG at
//       PATH as the request comes and names it; "FRESHLINK:PATH" writes it beside PATH and names a
//       new link at PATH)
//   screenshot_peer kwin WIDTH HEIGHT STRIDE FORMAT BYTES|trickle
//       KWin's screenshot interface: every CaptureArea is answered with these values, then that
//       many bytes go down the caller's pipe and it is closed, or one byte every 100 ms goes
//       down it for ever
// Prints "ready" once it owns its name and "request" at each request, then runs until killed.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class Portal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

  public:
    Portal(std::optional<uint> code, QString uri)
        : answers_(code.has_value()), code_(code.value_or(0)), uri_(std::move(uri)) {}

  public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options,
                               const QDBusMessage& message) {
        Say("request");
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender +
                               u'/' + options.value(QStringLiteral("handle_token")).toString();
        QString uri = uri_;
        const bool link = uri.startsWith(QLatin1String("FRESHLINK:"));
        if (link || uri.startsWith(QLatin1String("FRESH:"))) {
            const QString path = uri.mid(uri.indexOf(u':') + 1);
            QImage picture(32, 24, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(link ? path + QStringLiteral(".target.png") : path, "PNG");
            if (link) {
                QFile::link(path + QStringLiteral(".target.png"), path);
            }
            uri = QStringLiteral("file://") + path;
        }
        if (!answers_) {
            return QDBusObjectPath(handle);
        }
        QTimer::singleShot(0, this, [this, handle, uri] {
            QVariantMap results;
            if (!uri.isEmpty()) {
                results.insert(QStringLiteral("uri"), uri);
            }
            QDBusMessage response =
                QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                           QStringLiteral("Response"));
            response << code_ << results;
            QDBusConnection::sessionBus().send(response);
        });
        return QDBusObjectPath(handle);
    }

  private:
    bool answers_;
    uint code_;
    QString uri_;
};

class KWin final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")

  public:
    KWin(QVariantMap answer, qint64 bytes) : answer_(std::move(answer)), bytes_(bytes) {}

  public slots:
    QVariantMap CaptureArea(int, int, uint, uint, const QVariantMap&,
                            const QDBusUnixFileDescriptor& pipe) {
        Say("request");
        const int fd = ::dup(pipe.fileDescriptor());
        QTimer::singleShot(0, this, [this, fd] { bytes_ < 0 ? trickle(fd) : write(fd); });
        return answer_;
    }

  private:
    void write(int fd) const {
        const QByteArray chunk(65536, '\x7f');
        for (qint64 left = bytes_; left > 0;) {
            const ssize_t wrote = ::write(fd, chunk.constData(), std::min<qint64>(left, 65536));
            if (wrote <= 0) {
                break;
            }
            left -= wrote;
        }
        ::close(fd);
    }

    void trickle(int fd) {
        auto* drip = new QTimer(this);
        connect(drip, &QTimer::timeout, this, [fd] { (void)!::write(fd, "x", 1); });
        drip->start(100);
    }

    QVariantMap answer_;
    qint64 bytes_;
};

int Usage() {
    std::fprintf(stderr, "usage: screenshot_peer portal CODE|never [URI] | "
                         "kwin WIDTH HEIGHT STRIDE FORMAT BYTES|trickle\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QDBusConnection bus = QDBusConnection::sessionBus();
    std::unique_ptr<QObject> service;
    QString name;
    QString path;
    if (args.size() >= 2 && args[0] == QLatin1String("portal")) {
        service = std::make_unique<Portal>(args[1] == QLatin1String("never")
                                               ? std::nullopt
                                               : std::optional<uint>(args[1].toUInt()),
                                           args.value(2));
        name = QStringLiteral("org.freedesktop.portal.Desktop");
        path = QStringLiteral("/org/freedesktop/portal/desktop");
    } else if (args.size() == 6 && args[0] == QLatin1String("kwin")) {
        // Sent as the unsigned values KWin sends, whatever they hold.
        const QVariantMap answer{{QStringLiteral("width"), args[1].toUInt()},
                                 {QStringLiteral("height"), args[2].toUInt()},
                                 {QStringLiteral("stride"), args[3].toUInt()},
                                 {QStringLiteral("format"), args[4].toUInt()}};
        service = std::make_unique<KWin>(
            answer, args[5] == QLatin1String("trickle") ? -1 : args[5].toLongLong());
        name = QStringLiteral("org.kde.KWin");
        path = QStringLiteral("/org/kde/KWin/ScreenShot2");
    } else {
        return Usage();
    }
    if (!bus.registerObject(path, service.get(), QDBusConnection::ExportAllSlots) ||
        !bus.registerService(name)) {
        std::fprintf(stderr, "screenshot_peer: cannot take %s\n", qPrintable(name));
        return 1;
    }
    Say("ready");
    return QCoreApplication::exec();
}

#include "screenshot_peer.moc"

// SPDX-License-Identifier: MIT
#include "platform/desktop_screenshots.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {
// Takes pictures of the screen over D-Bus, from KWin's screenshot interface or the desktop portal,
// on a worker thread, so that the caller waits no longer than its own deadline. prepare() tries
// the services once, and only a picture from the portal there lets take() use the portal later.
// take() posts the capture to the worker and waits on a future. KWin returns just the area, while
// the portal returns the whole desktop, which AreaOf() cuts. A null image stands for failure all
// the way through.
Q_LOGGING_CATEGORY(lcScreenshots, "clocks.screenshots", QtWarningMsg)

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalRequest = QStringLiteral("org.freedesktop.portal.Request");
// How long a portal request stays on the bus for its Response, whoever still waits for it: a
// desktop that asks the user waits for the answer.
constexpr int kPortalPatienceMs = 120'000;
// The wait for KWin's reply and the wait for its pixels have separate limits; both block the
// worker thread, and captures queued behind them wait too.
constexpr int kKWinCallMs = 3000;
constexpr int kKWinReadMs = 5000;

using Delivery = std::function<void(QImage)>;

// Null stays null, so callers can pass a failed capture straight through. The pixel ratio is set
// again on the converted image.
QImage Rgb32(QImage image) {
    if (image.isNull()) {
        return {};
    }
    const qreal ratio = image.devicePixelRatio();
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    rgb.setDevicePixelRatio(ratio);
    return rgb;
}

// The area's part of a photograph of the whole desktop, which may hold more device pixels than
// the desktop has pixels.
QImage AreaOf(const QImage& desktopPicture, const QRect& areaPx, const QRect& desktopPx) {
    if (desktopPicture.isNull() || desktopPx.isEmpty()) {
        return {};
    }
    // The ratio comes from the widths and serves both axes. With a 3840 pixel wide picture of a
    // 1920 wide desktop it is 2, so an area 100 from the desktop's left edge and 50 wide is cut at
    // 200, 100 wide. Subtracting the desktop's corner keeps this right when the desktop does not
    // start at 0,0.
    const qreal ratio = static_cast<qreal>(desktopPicture.width()) / desktopPx.width();
    const QPoint from = areaPx.topLeft() - desktopPx.topLeft();
    const QRect device(qRound(from.x() * ratio), qRound(from.y() * ratio),
                       qRound(areaPx.width() * ratio), qRound(areaPx.height() * ratio));
    QImage area = Rgb32(desktopPicture.copy(device));
    // Replaces the ratio that Rgb32() carried over from the whole picture.
    area.setDevicePixelRatio(ratio);
    return area;
}

// Reads everything written to the pipe until its writer closes it, or nothing when that takes
// longer than the limit.
QByteArray ReadPipe(int fd, int limitMs, qsizetype expected) {
    QByteArray data;
    data.reserve(expected);
    char chunk[65536];
    while (true) {
        pollfd ready{fd, POLLIN, 0};
        // The limit starts anew for each wait, so a writer that keeps sending is not cut off.
        const int polled = ::poll(&ready, 1, limitMs);
        if (polled <= 0) {
            return {};
        }
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // End of file comes only once every copy of the writing end is closed; one left open in
        // this process would hold the loop until the limit.
        if (got == 0) {
            return data;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {};
        }
        data.append(chunk, got);
    }
}

// KWin's screenshot interface, which answers only the programs its desktop file authorises.
QImage KWinCapture(const QRect& areaPx) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return {};
    }
    QDBusMessage reply;
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"));
        call << areaPx.x() << areaPx.y() << static_cast<uint>(areaPx.width())
             << static_cast<uint>(areaPx.height())
             << QVariantMap{{QStringLiteral("native-resolution"), true}}
             << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
        ::close(fds[1]);
        // The call's copy of the pipe's writing end goes with it, so that the end of the
        // picture is seen.
        reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kKWinCallMs);
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        ::close(fds[0]);
        qCDebug(lcScreenshots) << "KWin gave no picture:" << reply.errorMessage();
        return {};
    }
    const auto results = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    const int width = results.value(QStringLiteral("width")).toInt();
    const int height = results.value(QStringLiteral("height")).toInt();
    const int stride = results.value(QStringLiteral("stride")).toInt();
    const auto format =
        static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
    // Widened before multiplying, so the product is not computed in int.
    const qsizetype size = static_cast<qsizetype>(stride) * height;
    const QByteArray data = ReadPipe(fds[0], kKWinReadMs, size);
    ::close(fds[0]);
    // QImage takes the buffer as described without checking its length, so short data must be
    // turned away before the picture is built on it.
    if (width <= 0 || height <= 0 || stride <= 0 || data.size() < size ||
        format <= QImage::Format_Invalid || format >= QImage::NImageFormats) {
        return {};
    }
    const QImage picture(reinterpret_cast<const uchar*>(data.constData()), width, height, stride,
                         format);
    // The image above only borrows the bytes of data; the deep copy lets the result outlive them.
    QImage rgb = Rgb32(picture.copy());
    // An area 100 wide that comes back 150 pixels wide gets the ratio 1.5.
    rgb.setDevicePixelRatio(static_cast<qreal>(width) / areaPx.width());
    return rgb;
}

} // namespace

// One screenshot portal request: it stays on the bus until the portal's Response, loads the
// picture and deletes the file the portal wrote, then delivers it (null for none) and goes.
class PortalRequest final : public QObject {
    Q_OBJECT
  public:
    PortalRequest(QString token, Delivery deliver, QObject* parent)
        : QObject(parent), bus_(QDBusConnection::sessionBus()), token_(std::move(token)),
          deliver_(std::move(deliver)) {
        patience_.setSingleShot(true);
        patience_.setInterval(kPortalPatienceMs);
        connect(&patience_, &QTimer::timeout, this, [this] { finish({}); });
    }

    void start() {
        if (!bus_.isConnected()) {
            finish({});
            return;
        }
        // Listening before the call, at the path the portal will use, so that no Response
        // can come before anyone hears it.
        QString sender = bus_.baseService().mid(1);
        // A bus name such as :1.42 becomes 1_42, so the first request listens at
        // /org/freedesktop/portal/desktop/request/1_42/clocks1.
        sender.replace(u'.', u'_');
        listenAt(kPortalPath + QStringLiteral("/request/") + sender + u'/' + token_);
        QDBusMessage call = QDBusMessage::createMethodCall(
            kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
            QStringLiteral("Screenshot"));
        call << QString()
             << QVariantMap{{QStringLiteral("handle_token"), token_},
                            {QStringLiteral("interactive"), false}};
        // Asynchronous, because the Response arrives through this thread's event loop, which a
        // blocking call would hold up.
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            watcher->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> handle = *watcher;
            if (handle.isError()) {
                qCDebug(lcScreenshots) << "the screenshot portal refused:" << handle.error();
                finish({});
            } else if (handle.value().path() != path_) {
                // The portal named another path than the predicted one, so the subscription moves
                // there.
                listenAt(handle.value().path());
            }
        });
        patience_.start();
    }

  private slots:
    void onResponse(uint response, const QVariantMap& results) {
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        QImage picture;
        if (uri.isLocalFile()) {
            const QString file = uri.toLocalFile();
            picture.load(file);
            // The file goes whether or not it could be loaded and whatever the response code says,
            // so no screenshot is left behind.
            QFile::remove(file);
            qCDebug(lcScreenshots).noquote() << "picture read and deleted:" << file;
        }
        if (response != 0) {
            qCDebug(lcScreenshots) << "the screenshot portal answered" << response;
        }
        finish(response == 0 ? picture : QImage());
    }

  private:
    void listenAt(const QString& path) {
        if (!path_.isEmpty()) {
            bus_.disconnect(kPortalService, path_, kPortalRequest, QStringLiteral("Response"), this,
                            SLOT(onResponse(uint, QVariantMap)));
        }
        path_ = path;
        bus_.connect(kPortalService, path_, kPortalRequest, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap)));
    }

    // Timeout, refusal and Response all end here, and the first one wins. The guard matters
    // because take()'s delivery sets a promise, which throws when set twice.
    void finish(QImage picture) {
        if (finished_) {
            return;
        }
        finished_ = true;
        patience_.stop();
        bus_.disconnect(kPortalService, path_, kPortalRequest, QStringLiteral("Response"), this,
                        SLOT(onResponse(uint, QVariantMap)));
        deliver_(Rgb32(std::move(picture)));
        // Deferred, since this runs inside the object's own slot or timer callback.
        deleteLater();
    }

    QDBusConnection bus_;
    QString token_;
    QString path_;
    Delivery deliver_;
    QTimer patience_;
    bool finished_ = false;
};

// Lives on the screenshots' own thread; every capture delivers exactly once, there.
class ScreenshotWorker final : public QObject {
  public:
    void capturePortal(Delivery deliver) {
        // Counting up gives each request its own token and so its own path. The worker as parent
        // deletes requests still pending when it goes.
        auto* request = new PortalRequest(QStringLiteral("clocks%1").arg(++requests_),
                                          std::move(deliver), this);
        request->start();
    }

  private:
    int requests_ = 0;
};

DesktopScreenshots::DesktopScreenshots(bool kdeSession) : kde_(kdeSession) {
    thread_.setObjectName(QStringLiteral("desktop screenshots"));
}

DesktopScreenshots::~DesktopScreenshots() {
    if (thread_.isRunning()) {
        // Waits for a capture in progress to return, because the posted work uses this object's
        // members.
        thread_.quit();
        thread_.wait();
    }
}

void DesktopScreenshots::startWorker() {
    if (worker_) {
        return;
    }
    // No parent, since an object with one cannot be moved to another thread; the finished signal
    // deletes it instead.
    worker_ = new ScreenshotWorker;
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

void DesktopScreenshots::prepare() {
    startWorker();
    QMetaObject::invokeMethod(worker_, [this] {
        // A one-pixel capture shows whether KWin answers this program; if it does, the portal is
        // not tried and portalAnswers_ stays as it was.
        if (kde_ && !KWinCapture(QRect(0, 0, 1, 1)).isNull()) {
            return;
        }
        worker_->capturePortal([this](const QImage& picture) {
            if (!picture.isNull()) {
                portalAnswers_ = true;
            }
        });
    });
}

QImage DesktopScreenshots::take(const QRect& areaPx, const QRect& desktopPx,
                                std::chrono::milliseconds deadline) {
    // Read once, so that the check here and the posted work decide on the same value.
    const bool portal = portalAnswers_;
    if (!kde_ && !portal) {
        return {};
    }
    startWorker();
    // Shared, because the worker may still fulfil the promise after the caller has given up, and
    // because a std::function must be copyable.
    auto promise = std::make_shared<std::promise<QImage>>();
    std::future<QImage> picture = promise->get_future();
    QMetaObject::invokeMethod(worker_, [this, portal, areaPx, desktopPx, promise] {
        if (kde_) {
            QImage shot = KWinCapture(areaPx);
            // Without the portal KWin's answer is final, even a null one; with it, a null one
            // leads on to the portal.
            if (!shot.isNull() || !portal) {
                promise->set_value(std::move(shot));
                return;
            }
        }
        worker_->capturePortal([promise, areaPx, desktopPx](const QImage& whole) {
            promise->set_value(AreaOf(whole, areaPx, desktopPx));
        });
    });
    // The capture is not cancelled; its late picture is dropped with the promise.
    if (picture.wait_for(deadline) != std::future_status::ready) {
        return {};
    }
    return picture.get();
}

bool IsWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

bool IsKdeSession() {
    // The variable is a list split at colons, and a whole entry must match, in any case: X:kde
    // counts, KDEish does not.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
    return desktops.contains(QLatin1String("KDE"), Qt::CaseInsensitive);
}

// A null image is not black, so a failed capture is told apart from a black one.
bool IsAllBlack(const QImage& image) {
    if (image.isNull()) {
        return false;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The mask drops the top byte: opaque black is 0xFF000000 and would otherwise never
            // compare as zero.
            if ((line[x] & 0x00FFFFFFu) != 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace platform

#include "desktop_screenshots.moc"

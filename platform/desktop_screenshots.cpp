// SPDX-License-Identifier: MIT
#include "platform/desktop_screenshots.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <cerrno>
#include <coroutine>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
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
constexpr int kKWinCallMs = 3000;
// For the whole of KWin's pixels, however they trickle in.
constexpr int kKWinReadMs = 5000;
// The most device pixels to the pixel a picture may hold: a picture any larger is no
// photograph of the area asked for.
constexpr qint64 kLargestScale = 4;
// A picture file larger than this is no photograph of a desktop.
constexpr qint64 kLargestPictureFile = 256 * 1024 * 1024;

using Delivery = std::function<void(const QImage&)>;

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

// How KWin's pixels for an area lie in its pipe, once every value of its answer is known to
// describe a picture of that area.
struct PixelLayout {
    int width = 0;
    int height = 0;
    int stride = 0;
    QImage::Format format = QImage::Format_Invalid;
    qint64 bytes() const { return static_cast<qint64>(stride) * height; }
};

std::optional<PixelLayout> CheckedLayout(const QVariantMap& results, const QRect& areaPx) {
    bool ok[4] = {};
    const qint64 width = results.value(QStringLiteral("width")).toLongLong(&ok[0]);
    const qint64 height = results.value(QStringLiteral("height")).toLongLong(&ok[1]);
    const qint64 stride = results.value(QStringLiteral("stride")).toLongLong(&ok[2]);
    const qint64 format = results.value(QStringLiteral("format")).toLongLong(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || width <= 0 || height <= 0 ||
        width > areaPx.width() * kLargestScale || height > areaPx.height() * kLargestScale ||
        format <= QImage::Format_Indexed8 || format >= QImage::NImageFormats) {
        return std::nullopt;
    }
    const auto imageFormat = static_cast<QImage::Format>(format);
    const qint64 bits = QImage::toPixelFormat(imageFormat).bitsPerPixel();
    const qint64 lineBytes = (width * bits + 7) / 8;
    // A line may be padded, but not to more than a few pixels' worth.
    if (bits <= 0 || stride < lineBytes || stride > lineBytes + 64) {
        return std::nullopt;
    }
    return PixelLayout{static_cast<int>(width), static_cast<int>(height), static_cast<int>(stride),
                       imageFormat};
}

// A time that any file written from now on is stamped with or after: the stamp the kernel gives
// a new file now, which no change of the program's own clock can move.
timespec FileClockNow() {
    timespec now{};
    const int fd = ::memfd_create("clocks-file-clock", MFD_CLOEXEC);
    struct stat made {};
    if (fd >= 0 && ::fstat(fd, &made) == 0) {
        now = made.st_mtim;
    } else {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return now;
}

bool NotBefore(const timespec& time, const timespec& mark) {
    return time.tv_sec > mark.tv_sec ||
           (time.tv_sec == mark.tv_sec && time.tv_nsec >= mark.tv_nsec);
}

// The picture the portal wrote at the path for a request sent at sentAt, deleted once read. Only
// plainly that picture is taken and deleted: a regular file of this user with no other name,
// written after the request was sent, that loads as a picture. Anything else is left as it is,
// in one line: the portal's answer alone never makes a file one that may be deleted.
QImage TakePortalPicture(const QString& path, const timespec& sentAt) {
    const QByteArray name = QFile::encodeName(path);
    const char* why = nullptr;
    QImage picture;
    // Never waits: a FIFO or a device named as the picture is seen for what it is.
    const int fd =
        ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    struct stat opened {};
    if (fd < 0) {
        why = errno == ELOOP ? "a link" : "not readable";
    } else if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        why = "not a regular file";
    } else if (opened.st_uid != ::geteuid() || opened.st_nlink != 1) {
        why = "another user's, or with other names";
    } else if (!NotBefore(opened.st_mtim, sentAt)) {
        why = "older than the request";
    } else if (opened.st_size > kLargestPictureFile) {
        why = "too large for a picture";
    } else {
        QFile file;
        QByteArray bytes;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            bytes = file.read(kLargestPictureFile);
        }
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        picture = reader.read();
        if (picture.isNull()) {
            why = "not a picture";
        }
    }
    struct stat named {};
    if (!why && (::lstat(name.constData(), &named) != 0 || named.st_dev != opened.st_dev ||
                 named.st_ino != opened.st_ino)) {
        why = "replaced while it was read";
        picture = QImage();
    }
    if (fd >= 0) {
        ::close(fd);
    }
    if (why) {
        qCWarning(lcScreenshots).nospace()
            << "the screenshot portal's file left in place (" << why << "): " << path;
        return {};
    }
    ::unlink(name.constData());
    qCDebug(lcScreenshots).noquote() << "picture read and deleted:" << path;
    return picture;
}

// A picture the worker thread delivers, on its way back to the task that waits for it: posted
// through the application to the main thread, and dropped there once the wait has gone. Nothing
// that a delivery may destroy receives it.
class PictureMailbox : public std::enable_shared_from_this<PictureMailbox> {
  public:
    explicit PictureMailbox(std::function<void(const QImage&)> arrived)
        : arrived_(std::move(arrived)) {}

    void post(const QImage& picture) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [mailbox = shared_from_this(), picture] { mailbox->deliver(picture); },
            Qt::QueuedConnection);
    }
    // On the main thread, as the wait goes: like every delivery, so no lock is needed.
    void close() { arrived_ = {}; }

  private:
    void deliver(const QImage& picture) {
        // A copy: the wait, and so what it set here, may go within.
        const std::function<void(const QImage&)> arrived = arrived_;
        if (arrived) {
            arrived(picture);
        }
    }

    std::function<void(const QImage&)> arrived_;
};

// co_await PictureWait(deadline): a task waits for a picture from the worker thread while the
// main loop runs on; a null picture when none came before the deadline.
class PictureWait {
  public:
    explicit PictureWait(std::chrono::milliseconds deadline)
        : mailbox_(std::make_shared<PictureMailbox>(
              [this](const QImage& picture) { resume(picture); })) {
        deadline_.setSingleShot(true);
        deadline_.setTimerType(Qt::PreciseTimer);
        deadline_.setInterval(deadline);
        QObject::connect(&deadline_, &QTimer::timeout, &deadline_, [this] { resume({}); });
    }
    ~PictureWait() { mailbox_->close(); }
    PictureWait(const PictureWait&) = delete;
    PictureWait& operator=(const PictureWait&) = delete;

    const std::shared_ptr<PictureMailbox>& mailbox() const { return mailbox_; }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> task) {
        task_ = task;
        deadline_.start();
    }
    QImage await_resume() { return std::move(picture_); }

  private:
    // The task may end within, and this go with it.
    void resume(const QImage& picture) {
        if (!task_) {
            return;
        }
        deadline_.stop();
        picture_ = picture;
        std::exchange(task_, {}).resume();
    }

    std::shared_ptr<PictureMailbox> mailbox_;
    QTimer deadline_;
    std::coroutine_handle<> task_;
    QImage picture_;
};

} // namespace

// KWin's screenshot interface, which answers only the programs its desktop file authorises:
// the call, then the pixels read from the pipe as they come, each step within its limit and
// every value of the answer checked before it is used. Delivers once (null for no picture) and
// goes.
class KWinCapture final : public QObject {
  public:
    KWinCapture(QRect areaPx, Delivery deliver, QObject* parent)
        : QObject(parent), area_(areaPx), deliver_(std::move(deliver)) {
        limit_.setSingleShot(true);
        connect(&limit_, &QTimer::timeout, this,
                [this] { finish({}, "the pixels did not come in time"); });
    }
    ~KWinCapture() override { closePipe(); }
    KWinCapture(const KWinCapture&) = delete;
    KWinCapture& operator=(const KWinCapture&) = delete;

    void start() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            finish({}, "no pipe");
            return;
        }
        pipe_ = fds[0];
        QDBusPendingCall pending = [&] {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"));
            call << area_.x() << area_.y() << static_cast<uint>(area_.width())
                 << static_cast<uint>(area_.height())
                 << QVariantMap{{QStringLiteral("native-resolution"), true}}
                 << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
            ::close(fds[1]);
            return QDBusConnection::sessionBus().asyncCall(call, kKWinCallMs);
        }();
        auto* watcher = new QDBusPendingCallWatcher(pending, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            // With the call goes whatever copy of the pipe's writing end it kept.
            watcher->deleteLater();
            answered(watcher->reply());
        });
    }

  private:
    void answered(const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            finish({}, qUtf8Printable(reply.errorMessage()));
            return;
        }
        layout_ = CheckedLayout(qdbus_cast<QVariantMap>(reply.arguments().constFirst()), area_);
        if (!layout_) {
            finish({}, "its sizes are no picture of the area");
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(pipe_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &KWinCapture::readSome);
        limit_.start(kKWinReadMs);
        readSome();
    }

    void readSome() {
        char chunk[65536];
        for (;;) {
            const qint64 wanted = std::min<qint64>(sizeof chunk, layout_->bytes() - data_.size());
            const ssize_t got = ::read(pipe_, chunk, static_cast<size_t>(wanted));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0 && errno == EAGAIN) {
                return;
            }
            if (got <= 0) {
                finish({}, "the pipe ended before the picture");
                return;
            }
            data_.append(chunk, got);
            if (data_.size() == layout_->bytes()) {
                const QImage picture(reinterpret_cast<const uchar*>(data_.constData()),
                                     layout_->width, layout_->height, layout_->stride,
                                     layout_->format);
                QImage rgb = Rgb32(picture.copy());
                rgb.setDevicePixelRatio(static_cast<qreal>(layout_->width) / area_.width());
                finish(rgb, nullptr);
                return;
            }
        }
    }

    void closePipe() {
        notifier_.reset();
        if (pipe_ >= 0) {
            ::close(pipe_);
            pipe_ = -1;
        }
    }

    void finish(const QImage& picture, const char* why) {
        if (finished_) {
            return;
        }
        finished_ = true;
        limit_.stop();
        closePipe();
        data_.clear();
        if (why) {
            qCDebug(lcScreenshots) << "KWin gave no picture:" << why;
        }
        deliver_(picture);
        deleteLater();
    }

    QRect area_;
    Delivery deliver_;
    int pipe_ = -1;
    std::optional<PixelLayout> layout_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray data_;
    QTimer limit_;
    bool finished_ = false;
};

// One screenshot portal request: it stays on the bus until the portal's Response, takes the
// picture the portal wrote, then delivers it (null for none) and goes. reached says whether the
// portal took the request, so that it may have asked the user.
class PortalRequest final : public QObject {
    Q_OBJECT
  public:
    using Outcome = std::function<void(const QImage& picture, bool reached)>;

    PortalRequest(QString token, Outcome outcome, QObject* parent)
        : QObject(parent), bus_(QDBusConnection::sessionBus()), token_(std::move(token)),
          outcome_(std::move(outcome)) {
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
        sender.replace(u'.', u'_');
        listenAt(kPortalPath + QStringLiteral("/request/") + sender + u'/' + token_);
        QDBusMessage call = QDBusMessage::createMethodCall(
            kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
            QStringLiteral("Screenshot"));
        call << QString()
             << QVariantMap{{QStringLiteral("handle_token"), token_},
                            {QStringLiteral("interactive"), false}};
        sentAt_ = FileClockNow();
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            watcher->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> handle = *watcher;
            if (handle.isError()) {
                qCDebug(lcScreenshots) << "the screenshot portal refused:" << handle.error();
                finish({});
                return;
            }
            reached_ = true;
            if (handle.value().path() != path_) {
                listenAt(handle.value().path());
            }
        });
        patience_.start();
    }

  private slots:
    void onResponse(uint response, const QVariantMap& results) {
        reached_ = true;
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        if (response != 0) {
            qCDebug(lcScreenshots) << "the screenshot portal answered" << response;
            if (uri.isLocalFile()) {
                qCWarning(lcScreenshots).nospace()
                    << "the screenshot portal's file left in place (no success): "
                    << uri.toLocalFile();
            }
            finish({});
            return;
        }
        finish(uri.isLocalFile() ? TakePortalPicture(uri.toLocalFile(), sentAt_) : QImage());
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

    void finish(const QImage& picture) {
        if (finished_) {
            return;
        }
        finished_ = true;
        patience_.stop();
        bus_.disconnect(kPortalService, path_, kPortalRequest, QStringLiteral("Response"), this,
                        SLOT(onResponse(uint, QVariantMap)));
        outcome_(Rgb32(picture), reached_);
        deleteLater();
    }

    QDBusConnection bus_;
    QString token_;
    QString path_;
    Outcome outcome_;
    QTimer patience_;
    timespec sentAt_{};
    bool reached_ = false;
    bool finished_ = false;
};

// Lives on the screenshots' own thread; every capture delivers exactly once, there. Keeps
// whether the portal may be asked: a desktop may ask the user at the first request that
// reaches its portal, and only then.
class ScreenshotWorker final : public QObject {
  public:
    explicit ScreenshotWorker(bool kde) : kde_(kde) {}

    void prepare() {
        if (!kde_) {
            askPortal({});
            return;
        }
        (new KWinCapture(
             QRect(0, 0, 1, 1),
             [this](const QImage& picture) {
                 if (picture.isNull()) {
                     askPortal({});
                 }
             },
             this))
            ->start();
    }

    void capture(QRect areaPx, QRect desktopPx, Delivery deliver) {
        const auto fromPortal = [this, areaPx, desktopPx, deliver] {
            askPortal([areaPx, desktopPx, deliver](const QImage& whole) {
                deliver(AreaOf(whole, areaPx, desktopPx));
            });
        };
        if (!kde_) {
            fromPortal();
            return;
        }
        (new KWinCapture(
             areaPx,
             [fromPortal, deliver](const QImage& picture) {
                 if (picture.isNull()) {
                     fromPortal();
                 } else {
                     deliver(picture);
                 }
             },
             this))
            ->start();
    }

  private:
    enum class Leave { Unasked, Asking, Granted, Refused };

    // Delivers a null picture at once when the portal may not be asked now.
    void askPortal(const Delivery& deliver) {
        if (leave_ == Leave::Asking || leave_ == Leave::Refused) {
            qCDebug(lcScreenshots) << "the screenshot portal not asked:"
                                   << (leave_ == Leave::Asking ? "its first request is open"
                                                               : "it gave no picture before");
            if (deliver) {
                deliver({});
            }
            return;
        }
        const bool deciding = leave_ == Leave::Unasked;
        if (deciding) {
            leave_ = Leave::Asking;
        }
        auto* request = new PortalRequest(
            QStringLiteral("clocks%1").arg(++requests_),
            [this, deciding, deliver](const QImage& picture, bool reached) {
                if (!picture.isNull()) {
                    leave_ = Leave::Granted;
                } else if (deciding) {
                    // A request that never reached the portal asked nobody: a later one may.
                    leave_ = reached ? Leave::Refused : Leave::Unasked;
                }
                if (deliver) {
                    deliver(picture);
                }
            },
            this);
        request->start();
    }

    bool kde_;
    Leave leave_ = Leave::Unasked;
    int requests_ = 0;
};

DesktopScreenshots::DesktopScreenshots(bool kdeSession) : kde_(kdeSession) {}

DesktopScreenshots::~DesktopScreenshots() {
    if (!thread_) {
        return;
    }
    thread_->quit();
    if (thread_->wait(QDeadlineTimer(kEndWait.count()))) {
        delete thread_;
    } else {
        qCWarning(lcScreenshots) << "the screenshots' thread did not end in time; left running";
    }
}

void DesktopScreenshots::startWorker() {
    if (worker_) {
        return;
    }
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("desktop screenshots"));
    worker_ = new ScreenshotWorker(kde_);
    worker_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
}

void DesktopScreenshots::prepare() {
    startWorker();
    QMetaObject::invokeMethod(
        worker_, [worker = worker_] { worker->prepare(); }, Qt::QueuedConnection);
}

BasicTask<QImage> DesktopScreenshots::take(QRect areaPx, QRect desktopPx,
                                           std::chrono::milliseconds deadline) {
    startWorker();
    PictureWait wait(deadline);
    QMetaObject::invokeMethod(
        worker_,
        [worker = worker_, areaPx, desktopPx, mailbox = wait.mailbox()] {
            worker->capture(areaPx, desktopPx,
                            [mailbox](const QImage& picture) { mailbox->post(picture); });
        },
        Qt::QueuedConnection);
    QImage picture = co_await wait;
    co_return picture;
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

// SPDX-License-Identifier: MIT
#include "platform/sound_module.h"
#include "platform/sound_module/pcm_source.h"
#include "platform/sound_module/sound_decoder.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <array>
#include <atomic>
#include <memory>

namespace platform {
namespace {

Q_LOGGING_CATEGORY(lcSound, "deskclocks.sound", QtWarningMsg)

// How long the end of the program waits for a thread of the engine. A thread that is still
// busy then is left to the end of the process, so that no device or server can keep a clock from
// ending.
constexpr int kEndWaitMs = 2000;
// What the audio output holds ahead: enough for the moments the machine is busy elsewhere.
constexpr qint64 kBufferMicroseconds = 250'000;
constexpr int kFeedIntervalMs = 20;

// A thread with an event loop, running what is handed to it, in order.
class WorkerThread {
  public:
    explicit WorkerThread(const char* name) : thread_(new QThread), context_(new QObject) {
        thread_->setObjectName(QString::fromLatin1(name));
        context_->moveToThread(thread_);
        // Deleted in the thread as it ends; what was made there is gone by then.
        QObject::connect(thread_, &QThread::finished, context_, &QObject::deleteLater);
        thread_->start();
    }
    // The last job runs after the work handed over before it, so no call is left queued for the
    // context when the thread ends; an audio output runs the thread's events from its destructor,
    // and such a call would land on a half-deleted context. What was made in the thread is
    // deleted later, not at once: the last job may itself run inside those events, in the middle
    // of a call on the very object it would delete.
    ~WorkerThread() {
        run([context = context_] {
            for (QObject* child : context->children()) {
                child->deleteLater();
            }
            QMetaObject::invokeMethod(
                context, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
        });
        if (thread_->wait(QDeadlineTimer(kEndWaitMs))) {
            delete thread_;
        } else {
            qCWarning(lcSound) << thread_->objectName() << "did not end in time; left running";
        }
    }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // The object whose thread runs work; things made there may be its children.
    QObject* context() const { return context_; }
    template <typename Work> void run(Work work) {
        QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
    }

  private:
    QThread* thread_;
    QObject* context_;
};

// Lives on the output thread: the one audio output that plays, and what it plays. The output
// is fed by a timer of this thread (push mode), so that it holds no pointer to the samples.
class Output final : public QObject {
    Q_OBJECT

  public:
    using Report = std::function<void(quint64 id, const SoundProblem&)>;
    Output(QObject* parent, Report report) : QObject(parent), report_(std::move(report)) {
        connect(&feeder_, &QTimer::timeout, this, &Output::feed);
    }
    ~Output() override { stop(); }

    void play(quint64 id, const std::shared_ptr<const DecodedSound>& sound, bool looping) {
        stop();
        QAudioFormat format;
        format.setSampleRate(sound->sampleRate);
        format.setChannelCount(sound->channels);
        format.setSampleFormat(QAudioFormat::Int16);
        id_ = id;
        looping_ = looping;
        sink_ = std::make_unique<QAudioSink>(format);
        sink_->setBufferSize(static_cast<qsizetype>(format.bytesForDuration(kBufferMicroseconds)));
        connect(sink_.get(), &QAudioSink::stateChanged, this,
                [this, id](QAudio::State state) { changed(id, state); });
        source_ = std::make_unique<PcmSource>(sound, looping);
        device_ = sink_->start();
        if (!device_ || sink_->error() != QAudio::NoError) {
            fail();
            return;
        }
        feed();
        feeder_.start(kFeedIntervalMs);
    }

    void stop(quint64 id) {
        if (id == id_) {
            stop();
        }
    }

  private:
    // Tops up what the output holds.
    void feed() {
        if (!sink_ || !device_) {
            return;
        }
        std::array<char, 16384> chunk{};
        for (qint64 room = sink_->bytesFree(); room > 0;) {
            const qint64 n = source_->read(chunk.data(), std::min<qint64>(room, chunk.size()));
            if (n <= 0) {
                feeder_.stop(); // all of it is with the output now
                return;
            }
            device_->write(chunk.data(), n);
            room -= n;
        }
    }

    void changed(quint64 id, QAudio::State state) {
        if (id != id_ || !sink_) {
            return;
        }
        if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
            fail();
        } else if (state == QAudio::IdleState && !looping_ && source_->atEnd()) {
            finish(id);
        }
    }

    void fail() {
        report_(id_,
                {SoundFault::NoDevice, QStringLiteral("no sound device took it (audio error %1)")
                                           .arg(static_cast<int>(sink_->error()))});
        finish(id_);
    }

    // The sink emitting this may not be deleted from inside its own signal.
    void finish(quint64 id) {
        QMetaObject::invokeMethod(
            this, [this, id] { stop(id); }, Qt::QueuedConnection);
    }

    void stop() {
        feeder_.stop();
        if (sink_) {
            // Cut off: what the server holds is dropped, not played out.
            sink_->reset();
            sink_->stop();
            sink_.reset();
        }
        device_ = nullptr;
        source_.reset();
        id_ = 0;
    }

    Report report_;
    QTimer feeder_;
    std::unique_ptr<PcmSource> source_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* device_ = nullptr; // the sink's
    quint64 id_ = 0;
    bool looping_ = false;
};

// Decodes on one thread, plays on another, and reports on the thread that made it.
class ThreadedEngine final : public QObject, public SoundEngine {
    Q_OBJECT

  public:
    // The output is made in its thread; only work run there touches it.
    ThreadedEngine() {
        outputThread_->run([this, context = outputThread_->context()] {
            output_ = new Output(context, [this](quint64 id, const SoundProblem& p) {
                QMetaObject::invokeMethod(
                    this, [this, id, p] { reportIfCurrent(id, p); }, Qt::QueuedConnection);
            });
        });
    }

    // The threads end first: none of them posts to this object afterwards.
    ~ThreadedEngine() override {
        *ending_ = true;
        stop();
        decoderThread_.reset();
        outputThread_.reset();
    }

    void play(const QString& path, bool looping, ProblemHandler onProblem) override {
        stop();
        current_ = ++lastId_;
        onProblem_ = std::move(onProblem);
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        cancelCurrent_ = cancelled;
        const quint64 id = current_;
        decoderThread_->run([this, id, path, looping, cancelled] {
            auto decoded = DecodeSoundFile(path, *cancelled);
            if (*cancelled) {
                return;
            }
            if (auto* problem = std::get_if<SoundProblem>(&decoded)) {
                QMetaObject::invokeMethod(
                    this, [this, id, p = *problem] { reportIfCurrent(id, p); },
                    Qt::QueuedConnection);
                return;
            }
            auto sound =
                std::make_shared<const DecodedSound>(std::move(std::get<DecodedSound>(decoded)));
            outputThread_->run([this, id, sound, looping, cancelled] {
                if (!*cancelled) {
                    output_->play(id, sound, looping);
                }
            });
        });
    }

    void stop() override {
        if (current_ == 0) {
            return;
        }
        *cancelCurrent_ = true;
        const quint64 id = current_;
        outputThread_->run([this, id] { output_->stop(id); });
        current_ = 0;
        onProblem_ = {};
    }

    void check(const QString& path, CheckHandler done) override {
        decoderThread_->run([this, path, done = std::move(done), ending = ending_] {
            const auto decoded = DecodeSoundFile(path, *ending);
            if (*ending) {
                return;
            }
            std::optional<SoundProblem> problem;
            if (const auto* p = std::get_if<SoundProblem>(&decoded)) {
                problem = *p;
            }
            QMetaObject::invokeMethod(
                this, [done, problem] { done(problem); }, Qt::QueuedConnection);
        });
    }

  private:
    void reportIfCurrent(quint64 id, const SoundProblem& problem) {
        if (id == current_ && onProblem_) {
            const ProblemHandler handler = std::move(onProblem_);
            stop();
            handler(problem);
        }
    }

    // Cuts short a check that decodes as the engine ends.
    const std::shared_ptr<std::atomic<bool>> ending_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<WorkerThread> decoderThread_ = std::make_unique<WorkerThread>("sound decoder");
    std::unique_ptr<WorkerThread> outputThread_ = std::make_unique<WorkerThread>("sound output");
    Output* output_ = nullptr;
    quint64 lastId_ = 0;
    quint64 current_ = 0;
    std::shared_ptr<std::atomic<bool>> cancelCurrent_;
    ProblemHandler onProblem_;
};

} // namespace

// Sound files decoded with libsndfile and played through Qt Multimedia's audio output
// (PulseAudio or PipeWire).
class QtMultimediaSound final : public QObject, public SoundModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_SOUND_MODULE_IID)
    Q_INTERFACES(platform::SoundModule)

  public:
    std::unique_ptr<SoundEngine> createEngine() override {
        return std::make_unique<ThreadedEngine>();
    }
};

} // namespace platform

#include "qt_multimedia_sound.moc"

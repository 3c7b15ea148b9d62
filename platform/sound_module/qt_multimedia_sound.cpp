// SPDX-License-Identifier: MIT
#include "platform/sound_module.h"
#include "platform/sound_module/pcm_source.h"
#include "platform/sound_module/sound_decoder.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <new>

namespace platform {
namespace {

Q_LOGGING_CATEGORY(lcSound, "deskclocks.sound", QtWarningMsg)

// How long the end of the program waits for the threads of the engine. A thread that is still
// busy then is left to the end of the process, so that no device or server can keep a clock from
// ending; what it still runs holds only what it shares, never the engine.
constexpr qint64 kEndWaitMs = 2000;
// What the audio output holds ahead: enough for the moments the machine is busy elsewhere.
constexpr qint64 kBufferMicroseconds = 250'000;
constexpr int kFeedIntervalMs = 20;

// A way to hand work to an object of another thread that may go away first: the work runs there,
// queued, while the object lives, and nothing more is posted once the mailbox is closed. Closing
// waits for a post under way, so none can reach the object after the owner closed it.
template <typename Receiver> class Mailbox {
  public:
    explicit Mailbox(Receiver* receiver) : receiver_(receiver) {}

    template <typename Work> void post(Work work) {
        const std::lock_guard lock(mutex_);
        if (receiver_) {
            QMetaObject::invokeMethod(
                receiver_, [receiver = receiver_, work = std::move(work)] { work(*receiver); },
                Qt::QueuedConnection);
        }
    }
    void close() {
        const std::lock_guard lock(mutex_);
        receiver_ = nullptr;
    }

  private:
    std::mutex mutex_;
    Receiver* receiver_;
};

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
    // A thread that has not ended by then is left running.
    ~WorkerThread() {
        if (thread_->isFinished()) {
            thread_->wait();
            delete thread_;
        } else {
            qCWarning(lcSound) << thread_->objectName() << "did not end in time; left running";
        }
    }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    QThread* thread() const { return thread_; }
    template <typename Work> void run(Work work) {
        QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
    }

    // Ends the thread after the work handed over so far and then the last work. The quit is
    // queued behind what that work posts, so an object it deletes later goes while the loop runs.
    template <typename Work> void end(Work last) {
        run([context = context_, last = std::move(last)] {
            last();
            QMetaObject::invokeMethod(
                context, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
        });
    }
    bool ended() const { return thread_->isFinished(); }

  private:
    QThread* thread_;
    QObject* context_;
};

// Waits until the threads have ended, or the time is up. It looks every millisecond rather than
// waiting with a deadline: under libfaketime, as the end-to-end tests run the programs, a
// QThread::wait with a deadline returns at once.
void AwaitEnd(std::initializer_list<const WorkerThread*> threads, qint64 limitMs) {
    QElapsedTimer waited;
    waited.start();
    const auto allEnded = [&] {
        return std::all_of(threads.begin(), threads.end(),
                           [](const WorkerThread* t) { return t->ended(); });
    };
    while (!allEnded() && waited.elapsed() < limitMs) {
        QThread::msleep(1);
    }
}

class ThreadedEngine;
using EngineMail = Mailbox<ThreadedEngine>;

// Lives on the output thread: the one audio output that plays, and what it plays. The output
// is fed by a timer of this thread (push mode), so that it holds no pointer to the samples.
class Output final : public QObject {
    Q_OBJECT

  public:
    using Report = std::function<void(quint64 id, const SoundProblem&)>;
    explicit Output(Report report) : report_(std::move(report)), feeder_(new QTimer(this)) {
        connect(feeder_, &QTimer::timeout, this, &Output::feed);
    }
    ~Output() override { stop(); }

    void play(quint64 id, const std::shared_ptr<SoundFile>& sound, bool looping) {
        stop();
        QAudioFormat format;
        format.setSampleRate(sound->sampleRate());
        format.setChannelCount(sound->channels());
        format.setSampleFormat(QAudioFormat::Int16);
        id_ = id;
        looping_ = looping;
        try {
            sink_ = std::make_unique<QAudioSink>(format);
            sink_->setBufferSize(
                static_cast<qsizetype>(format.bytesForDuration(kBufferMicroseconds)));
            feed_ = std::make_unique<PcmFeed>(sound, looping);
        } catch (const std::bad_alloc&) {
            report_(id_, {SoundFault::OutOfMemory, QStringLiteral("not enough memory to play it")});
            stop();
            return;
        }
        connect(sink_.get(), &QAudioSink::stateChanged, this,
                [this, id](QAudio::State state) { changed(id, state); });
        device_ = sink_->start();
        if (!device_ || sink_->error() != QAudio::NoError) {
            fail();
            return;
        }
        feed();
        feeder_->start(kFeedIntervalMs);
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
        switch (feed_->feed(*device_, sink_->bytesFree())) {
        case PcmFeed::Fed::More:
            break;
        case PcmFeed::Fed::AllGiven:
            feeder_->stop(); // all of it is with the output now
            break;
        case PcmFeed::Fed::Failed:
            fail();
            break;
        }
    }

    void changed(quint64 id, QAudio::State state) {
        if (id != id_ || !sink_) {
            return;
        }
        if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
            fail();
        } else if (state == QAudio::IdleState && !looping_ && feed_->allGiven()) {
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
        feeder_->stop();
        if (sink_) {
            // Cut off: what the server holds is dropped, not played out.
            sink_->reset();
            sink_->stop();
            sink_.reset();
        }
        device_ = nullptr;
        feed_.reset();
        id_ = 0;
    }

    Report report_;
    QTimer* feeder_;
    std::unique_ptr<PcmFeed> feed_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* device_ = nullptr; // the sink's
    quint64 id_ = 0;
    bool looping_ = false;
};

using OutputMail = Mailbox<Output>;

// Decodes on one thread, plays on another, and reports on the thread that made it. The work
// handed to the threads holds the mailboxes, never the engine, so a thread left running at the
// end touches nothing that is gone.
class ThreadedEngine final : public QObject, public SoundEngine {
    Q_OBJECT

  public:
    // The output is made here and moved to its thread; only work run there touches it.
    ThreadedEngine() {
        output_ = new Output([replies = replies_](quint64 id, const SoundProblem& problem) {
            replies->post(
                [id, problem](ThreadedEngine& engine) { engine.reportIfCurrent(id, problem); });
        });
        output_->moveToThread(outputThread_.thread());
        toOutput_ = std::make_shared<OutputMail>(output_);
    }

    // Both threads are asked to end at once and waited for together; nothing they still do
    // reaches this object afterwards.
    ~ThreadedEngine() override {
        replies_->close();
        *ending_ = true;
        stop();
        decoderThread_.end([] {});
        outputThread_.end([output = output_, toOutput = toOutput_] {
            toOutput->close();
            output->deleteLater();
        });
        AwaitEnd({&decoderThread_, &outputThread_}, kEndWaitMs);
    }

    void play(const QString& path, bool looping, ProblemHandler onProblem) override {
        stop();
        current_ = ++lastId_;
        onProblem_ = std::move(onProblem);
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        cancelCurrent_ = cancelled;
        decoderThread_.run(
            [id = current_, path, looping, cancelled, replies = replies_, toOutput = toOutput_] {
                auto opened = Decode(path, *cancelled);
                if (*cancelled) {
                    return;
                }
                if (auto* problem = std::get_if<SoundProblem>(&opened)) {
                    replies->post([id, p = *problem](ThreadedEngine& engine) {
                        engine.reportIfCurrent(id, p);
                    });
                    return;
                }
                std::shared_ptr<SoundFile> sound =
                    std::move(std::get<std::unique_ptr<SoundFile>>(opened));
                toOutput->post([id, sound, looping, cancelled](Output& output) {
                    if (!*cancelled) {
                        output.play(id, sound, looping);
                    }
                });
            });
    }

    void stop() override {
        if (current_ == 0) {
            return;
        }
        *cancelCurrent_ = true;
        toOutput_->post([id = current_](Output& output) { output.stop(id); });
        current_ = 0;
        onProblem_ = {};
    }

    void check(const QString& path, CheckHandler done) override {
        decoderThread_.run([path, done = std::move(done), ending = ending_, replies = replies_] {
            const auto opened = Decode(path, *ending);
            if (*ending) {
                return;
            }
            std::optional<SoundProblem> problem;
            if (const auto* p = std::get_if<SoundProblem>(&opened)) {
                problem = *p;
            }
            replies->post([done, problem](ThreadedEngine&) { done(problem); });
        });
    }

  private:
    // An allocation that fails is the one sound not played, not the end of the program.
    static SoundFile::Opened Decode(const QString& path, const std::atomic<bool>& cancelled) {
        try {
            return OpenAndReadThrough(path, cancelled);
        } catch (const std::bad_alloc&) {
            return SoundProblem{SoundFault::OutOfMemory,
                                QStringLiteral("not enough memory to decode it")};
        }
    }

    void reportIfCurrent(quint64 id, const SoundProblem& problem) {
        if (id == current_ && onProblem_) {
            const ProblemHandler handler = std::move(onProblem_);
            stop();
            handler(problem);
        }
    }

    const std::shared_ptr<EngineMail> replies_ = std::make_shared<EngineMail>(this);
    // Cuts short a check that decodes as the engine ends.
    const std::shared_ptr<std::atomic<bool>> ending_ = std::make_shared<std::atomic<bool>>(false);
    WorkerThread decoderThread_{"sound decoder"};
    WorkerThread outputThread_{"sound output"};
    Output* output_ = nullptr;
    std::shared_ptr<OutputMail> toOutput_;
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

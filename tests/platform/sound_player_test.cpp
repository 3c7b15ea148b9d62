// SPDX-License-Identifier: MIT
#include "platform/sound_player.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A chime path that became a FIFO: starting it and running the event loop a while must not hang
// on the FIFO. A helper thread releases a hung reader after the state wait, so that the test fails
// instead of hanging.
TEST(QtSoundPlayer, AFifoIsNeverReadAndNothingWaitsOnIt) {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("chime.wav")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    std::atomic<bool> done = false;
    std::atomic<bool> released = false;
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + tests::kStateWait;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!done) {
            released = true;
            const int writer = open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                close(writer);
            }
        }
    });
    {
        platform::QtSoundPlayer player;
        for (const bool looping : {false, true}) {
            if (looping) {
                player.playLooping(QFile::decodeName(fifo));
            } else {
                player.playOnce(QFile::decodeName(fifo));
            }
            QElapsedTimer running;
            running.start();
            while (running.elapsed() < 300) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
        }
        player.stop();
    }
    done = true;
    watchdog.join();
    EXPECT_FALSE(released) << "playing the FIFO blocked until a writer came";
}

} // namespace

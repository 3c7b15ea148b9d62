// SPDX-License-Identifier: MIT
#include "common/session_end.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace common {

namespace {

// The write end of the watch's pipe: a signal handler may only write to it.
int gSignalPipe = -1;

constexpr std::array kEndSignals{SIGTERM, SIGHUP, SIGINT};

void OnEndSignal(int) {
    const char byte = 1;
    // The pipe does not block, so a full one makes this write fail; the bytes already in it still
    // wake the notifier.
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe, &byte, 1);
}

} // namespace

SessionEndWatch::SessionEndWatch() {
    // When no pipe can be had, no handler is installed and the signals act as they did before.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    gSignalPipe = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Empties the pipe, so that signals arriving close together give one endRequested; the
        // read fails once nothing is left, which ends the loop.
        while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
        }
        emit endRequested();
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

SessionEndWatch::~SessionEndWatch() {
    // The handlers go first, so that no later signal writes to a closed descriptor or to one
    // reused elsewhere.
    for (const int signal : kEndSignals) {
        std::signal(signal, SIG_DFL);
    }
    notifier_.reset();
    gSignalPipe = -1;
    for (const int fd : pipe_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

} // namespace common

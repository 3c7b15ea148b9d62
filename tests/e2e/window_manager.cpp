// SPDX-License-Identifier: MIT
#include "tests/e2e/window_manager.h"

#include "tests/support/wait.h"

#include <QFile>

namespace e2e {

namespace {

QString ReadyMark(const QTemporaryDir& folder) {
    return folder.filePath(QStringLiteral("ready"));
}

} // namespace

WindowManager::WindowManager() {
    // openbox runs its start-up command once it manages the screen and handles requests.
    process_.start(QStringLiteral("openbox"),
                   {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                    QStringLiteral("touch ") + ReadyMark(folder_)});
}

WindowManager::~WindowManager() {
    process_.terminate();
    if (!process_.waitForFinished(tests::kStateWaitMs)) {
        process_.kill();
        process_.waitForFinished(tests::kStateWaitMs);
    }
}

bool WindowManager::waitUntilReady(std::chrono::milliseconds timeout) {
    return folder_.isValid() && process_.waitForStarted(static_cast<int>(timeout.count())) &&
           tests::waitUntil([&] { return QFile::exists(ReadyMark(folder_)); }, timeout);
}

} // namespace e2e

// SPDX-License-Identifier: MIT
#include "tests/support/log_capture.h"

#include <cstring>

namespace tests {

namespace {
// The message handler is a plain function: it finds the capture through this.
LogCapture* active = nullptr;
} // namespace

LogCapture::LogCapture(const char* category) : category_(category) {
    Q_ASSERT(!active);
    active = this;
    previous_ = qInstallMessageHandler(&LogCapture::collect);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous_);
    active = nullptr;
}

void LogCapture::collect(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type == QtWarningMsg && context.category &&
        std::strcmp(context.category, active->category_) == 0) {
        active->lines_.append(message);
        return;
    }
    active->previous_(type, context, message);
}

} // namespace tests

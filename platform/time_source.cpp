// SPDX-License-Identifier: MIT
#include "platform/time_source.h"

#include <QDateTime>

namespace platform {

namespace {

constexpr qint64 kMsPerDay = 24 * 60 * 60 * 1000;

qint64 MsOfDay(qint64 ms) {
    return ((ms % kMsPerDay) + kMsPerDay) % kMsPerDay;
}

} // namespace

QTime SystemTimeSource::now() const {
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    // Zone offsets change only on whole seconds, so within one second the offset holds.
    if (const qint64 second = utcMs / 1000; second != utcSecond_) {
        utcSecond_ = second;
        const QTime local = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime).time();
        localMinusUtcMs_ = local.msecsSinceStartOfDay() - MsOfDay(utcMs);
    }
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(MsOfDay(utcMs + localMinusUtcMs_)));
}

} // namespace platform

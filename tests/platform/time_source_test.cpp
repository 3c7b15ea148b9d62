// SPDX-License-Identifier: MIT
#include "platform/time_source.h"

#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Sets the process's time zone for the scope of a test.
class ZoneScope {
  public:
    explicit ZoneScope(const char* zone)
        : old_(qgetenv("TZ")), hadOld_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope() {
        if (hadOld_) {
            qputenv("TZ", old_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

  private:
    QByteArray old_;
    bool hadOld_;
};

// Milliseconds from a to b, the short way round midnight.
int MsBetween(QTime a, QTime b) {
    constexpr int day = 24 * 60 * 60 * 1000;
    const int d = ((b.msecsSinceStartOfDay() - a.msecsSinceStartOfDay()) % day + day) % day;
    return d > day / 2 ? day - d : d;
}

// The time source reads the zone once a second; between reads it must still follow the local
// time of day exactly, also in zones of whole and of odd offsets and across second boundaries.
TEST(SystemTimeSource, FollowsTheLocalTimeOfDayInEveryZone) {
    for (const char* zone : {"UTC0", "NPT-5:45", "<-0330>3:30"}) {
        const ZoneScope scope(zone);
        const platform::SystemTimeSource source;
        QElapsedTimer spent;
        spent.start();
        while (spent.elapsed() < 1100) {
            const QTime before = QTime::currentTime();
            const QTime read = source.now();
            const QTime after = QTime::currentTime();
            // Between the two readings, give or take the millisecond each is rounded to.
            ASSERT_LE(MsBetween(before, read) + MsBetween(read, after),
                      MsBetween(before, after) + 2)
                << zone << ": " << read.toString("HH:mm:ss.zzz").toStdString() << " outside "
                << before.toString("HH:mm:ss.zzz").toStdString() << " to "
                << after.toString("HH:mm:ss.zzz").toStdString();
            QThread::msleep(7);
        }
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTime>
#include <QtGlobal>

namespace platform {

// The time of day, local time.
class TimeSource {
  public:
    virtual ~TimeSource() = default;
    virtual QTime now() const = 0;
    // "HH:MM:SS", the text the programs compare to notice a new second.
    QString timeText() const { return now().toString(QStringLiteral("HH:mm:ss")); }
};

// The system's local time. The clocks ask many times a second; the time zone is looked up once
// a second, since each lookup checks the system's zone file on disk.
class SystemTimeSource final : public TimeSource {
  public:
    QTime now() const override;

  private:
    mutable qint64 utcSecond_ = -1;
    mutable qint64 localMinusUtcMs_ = 0;
};

// A clock that shows what the test sets.
class ScriptedTimeSource final : public TimeSource {
  public:
    explicit ScriptedTimeSource(QTime start = QTime(0, 0)) : now_(start) {}
    QTime now() const override { return now_; }
    void set(QTime t) { now_ = t; }
    void advanceMs(int ms) { now_ = now_.addMSecs(ms); }

  private:
    QTime now_;
};

} // namespace platform

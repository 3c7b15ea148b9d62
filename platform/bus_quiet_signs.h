// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QVariant>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// What the desktop's D-Bus services say about the session: locked or a screensaver running, and
// notifications held back. Every question goes out at once without waiting; an answer that is not
// there within the deadline, an error or a service that is not running counts as "no". No service
// is started by a question.
class BusQuietSigns {
  public:
    static constexpr std::chrono::milliseconds kAnswerDeadline{100};
    // How long an answer stands for the session: a person's act long after the last question
    // does not go by it.
    static constexpr std::chrono::seconds kAnswerLife{30};

    // The buses are the session's and the system's, each when there is one to connect to.
    BusQuietSigns(std::optional<QDBusConnection> session, std::optional<QDBusConnection> system);
    ~BusQuietSigns();
    BusQuietSigns(const BusQuietSigns&) = delete;
    BusQuietSigns& operator=(const BusQuietSigns&) = delete;

    // The session's and the system's bus of this process, where their addresses or sockets are.
    static std::optional<QDBusConnection> SessionBus();
    static std::optional<QDBusConnection> SystemBus();

    // Sends every question; the answers replace those of the last time.
    void ask();
    // A service said so in an answer to the last questions, asked less than kAnswerLife ago.
    bool locked() const { return fresh() && locked_; }
    bool doNotDisturb() const { return fresh() && doNotDisturb_; }
    // No question is waiting for its answer.
    bool allAnswered() const { return waiting_ == 0; }

  private:
    enum class Sign { Locked, DoNotDisturb };
    struct Question {
        bool onSystemBus;
        QString service;
        QString path;
        QString interface;
        QString method;
        QVariantList arguments;
        // Whether the answer's first value says the sign is there.
        std::function<bool(const QVariant&)> says;
        Sign sign;
    };
    static std::vector<Question> Questions();
    bool fresh() const {
        return asked_.isValid() && !asked_.hasExpired(kAnswerLife.count() * 1000);
    }

    std::optional<QDBusConnection> session_;
    std::optional<QDBusConnection> system_;
    std::vector<Question> questions_;
    // The parent of the answers' watchers; a new round of questions drops the old ones.
    std::unique_ptr<QObject> round_;
    QElapsedTimer asked_;
    int waiting_ = 0;
    bool locked_ = false;
    bool doNotDisturb_ = false;
};

} // namespace platform

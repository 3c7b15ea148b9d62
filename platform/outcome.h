// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <utility>

namespace platform {

// What became of writing a file or playing a sound: success, or the path and the reason it
// failed, for the program to report.
class [[nodiscard]] Outcome {
  public:
    static Outcome success() { return Outcome({}, {}); }
    static Outcome failure(QString path, QString reason) {
        return Outcome(std::move(path), std::move(reason));
    }

    bool ok() const { return reason_.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

  private:
    Outcome(QString path, QString reason) : path_(std::move(path)), reason_(std::move(reason)) {}

    QString path_;
    QString reason_;
};

} // namespace platform

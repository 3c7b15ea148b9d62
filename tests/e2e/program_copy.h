// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace e2e {

// A copy of one of the built programs in a folder of its own, with the sound module linked at
// the place the program looks for it, so that files beside the copy (the pendulum clock's alarm
// sounds) can be chosen by the test.
class ProgramCopy {
  public:
    explicit ProgramCopy(const QString& name);
    // Whether the copy and its sound module are in place.
    bool ready() const { return ready_; }
    QString folder() const { return bin_; }
    QString filePath(const QString& name) const { return bin_ + u'/' + name; }

  private:
    QTemporaryDir dir_;
    QString bin_;
    bool ready_ = false;
};

} // namespace e2e

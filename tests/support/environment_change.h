// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace tests {

// Sets an environment variable, or removes it for a null value, for as long as it lives.
class EnvironmentChange {
  public:
    EnvironmentChange(const char* name, const QByteArray& value)
        : name_(name), kept_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvironmentChange() { wasSet_ ? qputenv(name_, kept_) : qunsetenv(name_); }
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

  private:
    const char* name_;
    QByteArray kept_;
    bool wasSet_;
};

} // namespace tests

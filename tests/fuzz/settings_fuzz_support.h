// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

namespace fuzz {

// The fuzzer's bytes as the settings file of an application in a temporary config home.
class SettingsFile {
  public:
    SettingsFile(const QString& app, const std::uint8_t* data, std::size_t size)
        : path_(dir_.path() + u'/' + app + u'/' + app + QStringLiteral(".ini")),
          contents_(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) {
        QDir().mkpath(dir_.path() + u'/' + app);
        QFile file(path_);
        written_ = file.open(QIODevice::WriteOnly) && file.write(contents_) == contents_.size();
    }

    bool written() const { return written_; }
    QString configHome() const { return dir_.path(); }
    // True while the file holds what was written.
    bool unchanged() const {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) && file.readAll() == contents_;
    }

  private:
    QTemporaryDir dir_;
    QString path_;
    QByteArray contents_;
    bool written_ = false;
};

} // namespace fuzz

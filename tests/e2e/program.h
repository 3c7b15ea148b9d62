#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace e2e {

// One of the real executables, run with a home of its own on the tests' X and sound servers.
class Program {
  public:
    // name: "queloclock" or "lomarclock", found in the folder of the test executable.
    explicit Program(QString name);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    QString configHome() const { return home_.path() + QStringLiteral("/.config"); }
    QString homePath() const { return home_.path(); }
    // Writes a file under the config home, making its folders; a test failure when it cannot.
    void writeConfigFile(const QString& relativePath, const QByteArray& contents) const;
    QByteArray readConfigFile(const QString& relativePath) const;

    // Starts at a faked time of day (libfaketime, "YYYY-MM-DD HH:MM:SS"), or at the real time;
    // a test failure when the program does not start.
    void start(const QString& fakeTime = QString());
    long pid() const { return static_cast<long>(process_.processId()); }
    bool running() const { return process_.state() == QProcess::Running; }
    void stop();
    // What the program wrote on standard error so far.
    QByteArray errorOutput() const;

  private:
    QString executable_;
    QTemporaryDir home_;
    QProcess process_;
};

QString executableBeside(const QString& name);

} // namespace e2e

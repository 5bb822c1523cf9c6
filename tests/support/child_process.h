#pragma once

#include <QProcess>
#include <QStringList>

#include <memory>

namespace vorka::test {

// A helper program a test starts itself (server, phone simulator, Xvfb, nginx...).
// Stopped by pid when the object goes away: SIGTERM, then SIGKILL after a grace period.
class ChildProcess {
public:
    ChildProcess(QString program, QStringList arguments, QStringList extraEnvironment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(int startTimeoutMs = 10000);
    void stop();
    bool isRunning() const;
    qint64 pid() const;
    QString output() const;  // merged stdout and stderr so far
    // Waits (running the event loop) until the output read from now on contains text; all of
    // it is added to collected.
    bool waitForOutput(const QString& text, QString& collected, int timeoutMs = 10000) const;

private:
    QString program_;
    QStringList arguments_;
    QStringList environment_;
    std::unique_ptr<QProcess> process_;
};

// Waits (running the event loop) until a TCP connection to 127.0.0.1:port succeeds.
bool waitForTcpPort(int port, int timeoutMs = 10000);

}  // namespace vorka::test

#include "support/child_process.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTest>

#include <csignal>

#include <sys/prctl.h>

namespace vorka::test {

ChildProcess::ChildProcess(QString program, QStringList arguments, QStringList extraEnvironment)
    : program_(std::move(program))
    , arguments_(std::move(arguments))
    , environment_(std::move(extraEnvironment))
{
}

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start(int startTimeoutMs)
{
    process_ = std::make_unique<QProcess>();
    auto env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment_) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            env.insert(entry.left(eq), entry.mid(eq + 1));
    }
    process_->setProcessEnvironment(env);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // A test that aborts or is killed by its time-out never reaches stop(): the child then ends
    // with it instead of holding a display, a port or a server for the next test.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_->start(program_, arguments_);
    return process_->waitForStarted(startTimeoutMs);
}

void ChildProcess::stop()
{
    if (!process_ || process_->state() == QProcess::NotRunning)
        return;
    process_->terminate();
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
}

bool ChildProcess::isRunning() const
{
    return process_ && process_->state() != QProcess::NotRunning;
}

qint64 ChildProcess::pid() const
{
    return process_ ? process_->processId() : 0;
}

QString ChildProcess::output() const
{
    if (!process_)
        return {};
    return QString::fromUtf8(process_->readAll());
}

bool ChildProcess::waitForOutput(const QString& text, QString& collected, int timeoutMs) const
{
    // A match may begin in what was collected before, but must end in what arrives now.
    const qsizetype from = qMax<qsizetype>(0, collected.size() - text.size() + 1);
    return QTest::qWaitFor(
        [&] {
            collected += output();
            return collected.indexOf(text, from) >= 0;
        },
        timeoutMs);
}

bool waitForTcpPort(int port, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(200))
            return true;
        QTest::qWait(50);
    }
    return false;
}

}  // namespace vorka::test

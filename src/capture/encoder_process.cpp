/*
 * Runs external encoder programs without blocking the event loop. EncoderProcess handles a long
 * job: start() waits until the launch has succeeded or failed, standard error is scanned for error
 * lines meanwhile, and stop() asks for a clean end and waits for ended(). runEncoderToCompletion()
 * handles short runs on its own QProcess and returns the exit code with all output.
 */
#include "capture/encoder_process.h"

#include "capture/recorder_error.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>

namespace vorka {

EncoderProcess::EncoderProcess(QObject* parent)
    : QObject(parent)
{
    killTimer_.setSingleShot(true);
    connect(&killTimer_, &QTimer::timeout, &process_, &QProcess::kill);
    connect(&process_, &QProcess::started, this, [this] {
        running_ = true;
        startSettled_ = true;
        emit startSettled();
    });
    // Errors after a successful launch, such as a crash or a failed write, are not start errors
    // and are left to onFinished().
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || startSettled_)
            return;
        startError_ = process_.errorString();
        startSettled_ = true;
        emit startSettled();
    });
    // Read and thrown away, as QProcess would otherwise keep all of it in memory.
    connect(&process_, &QProcess::readyReadStandardOutput, this, [this] { process_.readAllStandardOutput(); });
    connect(&process_, &QProcess::readyReadStandardError, this, &EncoderProcess::readStandardError);
    connect(&process_, &QProcess::finished, this, &EncoderProcess::onFinished);
}

EncoderProcess::~EncoderProcess()
{
    // QProcess reports the kill from its own destructor, after our members are gone.
    disconnect(&process_, nullptr, this, nullptr);
}

QCoro::Task<> EncoderProcess::start(const QString& program, const QStringList& arguments)
{
    QPointer<EncoderProcess> self(this);
    process_.start(program, arguments);
    // The outcome may already be known when QProcess::start() returns; waiting for the signal then
    // would never end.
    if (!startSettled_)
        co_await qCoro(this, &EncoderProcess::startSettled);
    // This object may have been deleted during the wait, so self is checked before any member is
    // read.
    if (!self)
        throw RecorderError::platform(QStringLiteral("Recorder closed"));
    if (startError_)
        throw RecorderError::platform(*startError_);
}

// Returns at once when nothing runs, which includes a failed start. Otherwise it ends with
// ended(), whether the encoder quit by itself or was killed after the grace period.
QCoro::Task<> EncoderProcess::stop()
{
    if (!running_)
        co_return;
    stopRequested_ = true;
    // The encoder quits on "q" after finishing the file; a closed pipe is no matter.
    process_.write("q");
    // A second stop() during the wait does not extend the grace period.
    if (!killTimer_.isActive())
        killTimer_.start(kStopGraceMs);
    co_await qCoro(this, &EncoderProcess::ended);
}

bool EncoderProcess::isRunning() const
{
    return running_;
}

void EncoderProcess::readStandardError()
{
    const QString text = stderrDecoder_.decode(process_.readAllStandardError());
    // The scanner keeps only the latest error line, so one read emits at most one signal, and none
    // when the text stays the same.
    const std::optional<QString> before = scanner_.lastErrorLine();
    scanner_.feed(text);
    if (scanner_.lastErrorLine() != before)
        emit errorLineFound(*scanner_.lastErrorLine());
}

// The order matters: the remaining output is scanned first, so a last error line is emitted before
// ended(), and running_ is already false when receivers of ended() look. An abnormal end is
// reported as -1.
void EncoderProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    readStandardError();
    const std::optional<QString> before = scanner_.lastErrorLine();
    scanner_.finish();
    if (scanner_.lastErrorLine() != before)
        emit errorLineFound(*scanner_.lastErrorLine());
    killTimer_.stop();
    running_ = false;
    emit ended(status == QProcess::NormalExit ? exitCode : -1);
}

namespace {

// QProcess's stateChanged is a private signal whose tag argument Qt delivers as a null pointer;
// awaiting it directly binds a reference to that pointer. A slot that takes only the state
// passes the change on without it.
class ProcessStateRelay : public QObject {
    Q_OBJECT
public:
    explicit ProcessStateRelay(QProcess* process)
    {
        connect(process, &QProcess::stateChanged, this, [this](QProcess::ProcessState) { emit changed(); });
    }

signals:
    void changed();
};

}  // namespace

QCoro::Task<EncoderRun> runEncoderToCompletion(const QString& program, const QStringList& arguments, int timeoutMs)
{
    EncoderRun run;
    auto process = std::make_unique<QProcess>();
    ProcessStateRelay stateChanged(process.get());
    // The referenced arguments are used before the first co_await only, so the caller need not
    // keep them alive during the run.
    process->start(program, arguments);
    // Resumptions are queued, so the state is looked at again after each change.
    while (process->state() == QProcess::Starting)
        co_await qCoro(&stateChanged, &ProcessStateRelay::changed);
    // A program that has already finished is also NotRunning; only the error tells a failed launch
    // from a very short run.
    if (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart) {
        run.startError = process->errorString();
        co_return run;
    }
    run.started = true;
    // The program gets end of input at once instead of waiting for something to read.
    process->closeWriteChannel();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, process.get(), &QProcess::kill);
    // The time counts from the successful launch. When it runs out, the kill ends the loop below,
    // and the result has started set, exit code -1 and the output collected so far.
    guard.start(timeoutMs);
    while (process->state() != QProcess::NotRunning)
        co_await qCoro(&stateChanged, &ProcessStateRelay::changed);
    run.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    run.standardOutput = QString::fromUtf8(process->readAllStandardOutput());
    run.standardError = QString::fromUtf8(process->readAllStandardError());
    co_return run;
}

}  // namespace vorka

#include "encoder_process.moc"

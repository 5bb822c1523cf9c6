/*
 * Runs two independent encoder jobs, the recording and the live stream, as coroutines on the UI
 * thread, each with its own slot of phase, process and last error. A start checks the slot,
 * settles the video encoder, launches the process and moves the slot from idle through starting to
 * running. A stop moves it to stopping, and the process's ended signal brings it back to idle.
 * Both jobs share the cached encoder choice. The recorder may be destroyed during a co_await, so
 * code that uses members afterwards checks a QPointer first.
 */
#include "capture/recorder.h"

#include "capture/encoder_process.h"
#include "capture/recorder_error.h"
#include "core/log_categories.h"
#include "core/publish_url.h"
#include "core/recording_name.h"
#include "core/settings.h"

#include <qcoro/qcorosignal.h>

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace vorka {

namespace {

const char* jobName(CaptureJob job)
{
    return job == CaptureJob::live ? "live" : "recording";
}

// Fallback when the encoder left no error line: "Live" and 1 give "Live process exited with code
// 1".
QString exitMessage(const char* job, int exitCode)
{
    return QStringLiteral("%1 process exited with code %2").arg(QLatin1String(job)).arg(exitCode);
}

}  // namespace

DesktopRecorder::DesktopRecorder(QObject* parent)
    : DesktopRecorder(createCaptureProfile(), parent)
{
}

DesktopRecorder::DesktopRecorder(std::unique_ptr<CaptureProfile> profile, QObject* parent)
    : QObject(parent)
    , profile_(std::move(profile))
    , ffmpegPath_(defaultEncoderProgram())
{
}

DesktopRecorder::~DesktopRecorder() = default;

bool DesktopRecorder::holdsEncoder(CaptureJob job) const
{
    // Starting does not count: until startJob stores the new process, the slot is empty or still
    // points to the previous, ended one.
    const JobPhase phase = slot(job).phase;
    return phase == JobPhase::running || phase == JobPhase::stopping;
}

void DesktopRecorder::setPhase(CaptureJob job, JobPhase phase)
{
    const JobPhase previous = slot(job).phase;
    if (phase == previous)
        return;
    // Stored before the signal, so a listener that calls phase() already reads the new value.
    slot(job).phase = phase;
    emit phaseChanged(job, phase, previous);
}

void DesktopRecorder::ensureIdle(CaptureJob job) const
{
    // Starting and stopping refuse too, so a second start cannot slip in while the first is
    // suspended.
    if (slot(job).phase != JobPhase::idle)
        throw RecorderError::state(
            job == CaptureJob::recording ? QStringLiteral("Already recording") : QStringLiteral("Already streaming"));
}

QString DesktopRecorder::defaultOutputDir()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        throw RecorderError::platform(QStringLiteral("No documents folder"));
    return ensureFolder(recordingsFolderIn(documents));
}

QString DesktopRecorder::ensureFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw RecorderError::platform(QStringLiteral("Cannot create folder ") + QDir::toNativeSeparators(folder));
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

QCoro::Task<QString> DesktopRecorder::videoEncoder()
{
    // Results go out as copies: QCoro moves from a co_returned lvalue, which would empty
    // the cached name for the next job.
    if (videoEncoder_)
        co_return QString(*videoEncoder_);
    // The profile must give at least one candidate, since first() and last() are taken below. The
    // local copy also serves when the recorder is gone.
    const QStringList candidates = profile_->videoEncoderCandidates();
    QPointer<DesktopRecorder> self(this);
    // Another start is already testing: wait for its result instead of running a second series of
    // test encodes.
    if (probing_) {
        co_await qCoro(this, &DesktopRecorder::videoEncoderChosen);
        co_return QString(self && videoEncoder_ ? *videoEncoder_ : candidates.first());
    }
    probing_ = true;
    std::optional<QString> chosen;
    bool encoderRuns = false;
    // Tested one at a time in the profile's order. With A failing and B exiting with 0, B is
    // chosen and C is not run.
    for (const QString& candidate : candidates) {
        const EncoderRun run = co_await runEncoderToCompletion(ffmpegPath_, encoderProbeArguments(candidate));
        if (!self)
            co_return candidate;
        // The program itself did not start, so the remaining candidates are not tried.
        if (!run.started)
            break;
        encoderRuns = true;
        if (run.exitCode == 0) {
            chosen = candidate;
            break;
        }
    }
    probing_ = false;
    // Nothing passed the test: keep the last (software) encoder so the failure shows on
    // the job itself. An encoder that does not even start is asked again next time.
    if (encoderRuns)
        videoEncoder_ = chosen.value_or(candidates.last());
    // Emitted even without a result, because a waiting start resumes only on this signal; probing_
    // is cleared before it.
    emit videoEncoderChosen();
    co_return videoEncoder_.value_or(candidates.first());
}

QCoro::Task<> DesktopRecorder::startJob(EncoderJob request, QString streamKey)
{
    const CaptureJob job = request.kind;
    // No suspension lies between this check and the change to starting, so two starts of one job
    // cannot both pass.
    ensureIdle(job);
    setPhase(job, JobPhase::starting);
    QPointer<DesktopRecorder> self(this);
    // The process is a child of the recorder and dies with it, so the pointer must be able to turn
    // null across the co_await.
    QPointer<EncoderProcess> process;
    try {
        request.videoEncoder = co_await videoEncoder();
        if (!self)
            throw RecorderError::platform(QStringLiteral("Recorder closed"));
        request.tlsCaFile = tlsCaFile_;
        const QStringList arguments = profile_->encoderArguments(request);
        slot(job).lastError.reset();
        process = new EncoderProcess(this);
        // Connected before the launch so that early error lines are caught too. The key is masked
        // before the line is stored, so lastLiveError() can be shown.
        if (job == CaptureJob::live) {
            connect(process, &EncoderProcess::errorLineFound, this, [this, streamKey](const QString& line) {
                slot(CaptureJob::live).lastError = maskStreamKey(line, streamKey);
            });
        }
        // The log handler masks the stream key inside the publish URL.
        qCDebug(lcCapture).noquote() << jobName(job) << "encoder starts:" << ffmpegPath_
                                     << arguments.join(QLatin1Char(' '));
        co_await process->start(ffmpegPath_, arguments);
        if (!self)
            throw RecorderError::platform(QStringLiteral("Recorder closed"));
    } catch (...) {
        // A process that cannot start is not kept.
        if (process)
            process->deleteLater();
        if (self)
            setPhase(job, JobPhase::idle);
        throw;
    }
    // The previous encoder has ended; whoever awaited its end has been resumed by now.
    if (slot(job).process)
        slot(job).process->deleteLater();
    slot(job).process = process;
    // Connected once the launch has succeeded, so a failed launch reaches the caller as an
    // exception and not through onEncoderEnded.
    connect(process, &EncoderProcess::ended, this,
        [this, job, ended = process.data()](int exitCode) { onEncoderEnded(job, ended, exitCode); });
    // Set before the phase changes, so a listener for running finds the new path.
    if (job == CaptureJob::recording)
        lastOutputPath_ = request.output;
    setPhase(job, JobPhase::running);
}

QCoro::Task<> DesktopRecorder::stopJob(CaptureJob job)
{
    // A job already stopping passes this check: setPhase then does nothing, and the caller waits
    // on the same process.
    if (!holdsEncoder(job))
        co_return;
    setPhase(job, JobPhase::stopping);
    co_await slot(job).process->stop();
}

void DesktopRecorder::onEncoderEnded(CaptureJob job, EncoderProcess* process, int exitCode)
{
    JobSlot& ended = slot(job);
    qCDebug(lcCapture) << jobName(job) << "encoder ended with code" << exitCode;
    if (job == CaptureJob::live) {
        // Error lines were stored as they arrived, so the exit message fills in only for a nonzero
        // code without a line. After code 0 an earlier line stays.
        if (exitCode != 0 && (!ended.lastError || ended.lastError->isEmpty()))
            ended.lastError = exitMessage("Live", exitCode);
    } else if (!process->stopRequested()) {
        // Stopped by itself (full disk, lost display...); the file written so far stays.
        ended.lastError = process->lastErrorLine().value_or(exitMessage("Recording", exitCode));
    }
    // Comes last, so that listeners for idle can already read the final error.
    setPhase(job, JobPhase::idle);
}

QCoro::Task<QString> DesktopRecorder::start(std::optional<QString> audioDevice)
{
    // Checked here as well as in startJob, so that a refused start creates no folder. A folder
    // failure below also leaves the phase at idle.
    ensureIdle(CaptureJob::recording);
    EncoderJob request;
    request.kind = CaptureJob::recording;
    request.audioDevice = std::move(audioDevice);
    const QString folder = recordingsFolder_.isEmpty() ? defaultOutputDir() : ensureFolder(recordingsFolder_);
    request.output = newRecordingPath(folder, QDateTime::currentDateTime());
    // Copied because the request is moved into startJob.
    const QString path = request.output;
    co_await startJob(std::move(request));
    co_return path;
}

QCoro::Task<> DesktopRecorder::stop()
{
    co_await stopJob(CaptureJob::recording);
}

QCoro::Task<> DesktopRecorder::startLive(std::optional<QString> audioDevice, QString ingestUrl, QString streamKey)
{
    ensureIdle(CaptureJob::live);
    const QString publishUrl = buildPublishUrl(ingestUrl, streamKey);
    // An empty URL means the address or key was refused; this throws before any phase change.
    if (publishUrl.isEmpty())
        throw RecorderError::argument(QStringLiteral("Invalid RTMP URL / Stream Key"));
    EncoderJob request;
    request.kind = CaptureJob::live;
    request.audioDevice = std::move(audioDevice);
    request.output = publishUrl;
    co_await startJob(std::move(request), std::move(streamKey));
}

QCoro::Task<> DesktopRecorder::stopLive()
{
    co_await stopJob(CaptureJob::live);
}

QCoro::Task<QStringList> DesktopRecorder::listAudioDevices()
{
    QPointer<DesktopRecorder> self(this);
    const EncoderRun run = co_await runEncoderToCompletion(ffmpegPath_, profile_->audioListArguments());
    if (!self)
        throw RecorderError::platform(QStringLiteral("the recorder was closed"));
    // Only a failed launch counts as an error; the exit code is ignored and the output parsed
    // whatever it is.
    if (!run.started)
        throw RecorderError::platform(run.startError);
    co_return profile_->parseAudioList(run.standardOutput, run.standardError);
}

}  // namespace vorka

#include "capture/recorder.h"

#include "capture/encoder_process.h"
#include "capture/recorder_error.h"
#include "core/publish_url.h"
#include "core/recording_name.h"
#include "core/settings.h"

#include <qcoro/qcorosignal.h>

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace vorka {

namespace {

// Marks a start as in progress until it leaves, also by an exception; the recorder may
// be gone by then.
class BusyScope {
public:
    BusyScope(DesktopRecorder* owner, bool& flag)
        : owner_(owner)
        , flag_(flag)
    {
        flag_ = true;
    }
    ~BusyScope()
    {
        if (owner_)
            flag_ = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QPointer<DesktopRecorder> owner_;
    bool& flag_;
};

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
    , ffmpegPath_(settings().encoderPath)
    , tlsCaFile_(settings().tlsCaFile)
{
}

DesktopRecorder::~DesktopRecorder() = default;

bool DesktopRecorder::isRecording() const
{
    return recordProcess_ && recordProcess_->isRunning();
}

bool DesktopRecorder::isLive() const
{
    return liveProcess_ && liveProcess_->isRunning();
}

void DesktopRecorder::replaceProcess(QPointer<EncoderProcess>& slot, EncoderProcess* process)
{
    // The previous process has ended; whoever awaited its end has been resumed by now.
    if (slot)
        slot->deleteLater();
    slot = process;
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

QStringList DesktopRecorder::jobArguments(EncoderJob job) const
{
    job.tlsCaFile = tlsCaFile_;
    return profile_->encoderArguments(job);
}

QCoro::Task<QString> DesktopRecorder::videoEncoder()
{
    if (videoEncoder_)
        co_return *videoEncoder_;
    const QStringList candidates = profile_->videoEncoderCandidates();
    QPointer<DesktopRecorder> self(this);
    if (probing_) {
        co_await qCoro(this, &DesktopRecorder::videoEncoderChosen);
        co_return self&& videoEncoder_ ? *videoEncoder_ : candidates.first();
    }
    probing_ = true;
    std::optional<QString> chosen;
    bool encoderRuns = false;
    for (const QString& candidate : candidates) {
        const EncoderRun run = co_await runEncoderToCompletion(ffmpegPath_, encoderProbeArguments(candidate));
        if (!self)
            co_return candidate;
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
    emit videoEncoderChosen();
    co_return videoEncoder_.value_or(candidates.first());
}

QCoro::Task<> DesktopRecorder::launch(EncoderProcess* process, QStringList arguments)
{
    // A process that cannot start is not kept.
    try {
        co_await process->start(ffmpegPath_, arguments);
    } catch (...) {
        process->deleteLater();
        throw;
    }
}

QCoro::Task<QString> DesktopRecorder::start(std::optional<QString> audioDevice)
{
    if (isRecording() || recordBusy_)
        throw RecorderError::state(QStringLiteral("Already recording"));
    BusyScope busy(this, recordBusy_);
    QPointer<DesktopRecorder> self(this);

    EncoderJob job;
    job.kind = EncoderJob::Kind::recording;
    job.audioDevice = std::move(audioDevice);
    job.videoEncoder = co_await videoEncoder();
    if (!self)
        throw RecorderError::platform(QStringLiteral("Recorder closed"));
    const QString folder = recordingsFolder_.isEmpty() ? defaultOutputDir() : ensureFolder(recordingsFolder_);
    const QString path = folder + QDir::separator() + recordingFileName(QDateTime::currentDateTime());
    job.output = path;
    const QStringList arguments = jobArguments(job);

    auto* process = new EncoderProcess(this);
    co_await launch(process, arguments);
    if (!self)
        throw RecorderError::platform(QStringLiteral("Recorder closed"));
    replaceProcess(recordProcess_, process);
    lastOutputPath_ = path;
    connect(process, &EncoderProcess::ended, this, [this, process](int exitCode) {
        if (!process->stopRequested())
            emit recordingEnded(process->lastErrorLine().value_or(exitMessage("Recording", exitCode)));
    });
    co_return path;
}

QCoro::Task<> DesktopRecorder::stop()
{
    if (!isRecording())
        co_return;
    BusyScope busy(this, recordBusy_);
    co_await recordProcess_->stop();
}

QCoro::Task<> DesktopRecorder::startLive(std::optional<QString> audioDevice, QString ingestUrl, QString streamKey)
{
    if (isLive() || liveBusy_)
        throw RecorderError::state(QStringLiteral("Already streaming"));
    const QString publishUrl = buildPublishUrl(ingestUrl, streamKey);
    if (publishUrl.isEmpty())
        throw RecorderError::argument(QStringLiteral("Invalid RTMP URL / Stream Key"));
    BusyScope busy(this, liveBusy_);
    QPointer<DesktopRecorder> self(this);

    EncoderJob job;
    job.kind = EncoderJob::Kind::live;
    job.audioDevice = std::move(audioDevice);
    job.output = publishUrl;
    job.videoEncoder = co_await videoEncoder();
    if (!self)
        throw RecorderError::platform(QStringLiteral("Recorder closed"));
    const QStringList arguments = jobArguments(job);

    lastLiveError_.reset();
    auto* process = new EncoderProcess(this);
    connect(process, &EncoderProcess::errorLineFound, this,
        [this, streamKey](const QString& line) { lastLiveError_ = maskStreamKey(line, streamKey); });
    co_await launch(process, arguments);
    if (!self)
        throw RecorderError::platform(QStringLiteral("Recorder closed"));
    replaceProcess(liveProcess_, process);
    connect(process, &EncoderProcess::ended, this, [this](int exitCode) {
        if (exitCode != 0 && (!lastLiveError_ || lastLiveError_->isEmpty()))
            lastLiveError_ = exitMessage("Live", exitCode);
        emit liveEnded();
    });
}

QCoro::Task<> DesktopRecorder::stopLive()
{
    if (!isLive())
        co_return;
    BusyScope busy(this, liveBusy_);
    co_await liveProcess_->stop();
}

QCoro::Task<QStringList> DesktopRecorder::listAudioDevices()
{
    QPointer<DesktopRecorder> self(this);
    const EncoderRun run = co_await runEncoderToCompletion(ffmpegPath_, profile_->audioListArguments());
    if (!self)
        throw RecorderError::platform(QStringLiteral("the recorder was closed"));
    if (!run.started)
        throw RecorderError::platform(run.startError);
    co_return profile_->parseAudioList(run.standardOutput, run.standardError);
}

}  // namespace vorka

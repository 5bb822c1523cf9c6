/*
 * Carries a button press to the recorder and the recorder's answer back to the screen. A start
 * runs as a detached coroutine whose success is not handled there but in the phase handler, which
 * also drives the clocks and the status line; only a failed start is reported by the coroutine
 * itself. Errors that the user must see travel as text, either to the host's status line or into
 * the live message. Once the shutdown flag is set, phase changes are ignored and resumed
 * coroutines stop short of changing values.
 */
#include "host/broadcast_commands.h"

#include "capture/recorder.h"
#include "capture/recorder_error.h"

#include <QPointer>

namespace vorka {

namespace {

// Each tick adds exactly one second to the elapsed time, so this interval and the step in the tick
// handler must change together.
constexpr int kClockTickMs = 1000;

QString describe(const std::exception& error)
{
    if (const auto* recorderError = dynamic_cast<const RecorderError*>(&error))
        return recorderError->description();
    return QString::fromUtf8(error.what());
}

}  // namespace

// The initial live URL is computed from ingest_, not from the moved-from parameter; this works
// because ingest_ is declared before liveUrl_ in the class.
BroadcastCommands::BroadcastCommands(DesktopRecorder& recorder, BroadcastHost& host, Settings ingest, QObject* parent)
    : QObject(parent)
    , recorder_(recorder)
    , host_(host)
    , ingest_(std::move(ingest))
    , liveUrl_(defaultIngestUrl(StreamPlatformPreset::twitch, ingest_))
{
    for (CaptureJob job : {CaptureJob::recording, CaptureJob::live}) {
        // The lambda keeps this pointer; it stays valid because the clocks are members and the
        // timer that fires it lives in the same clock.
        JobClock* jobClock = &clock(job);
        jobClock->ticker.setInterval(kClockTickMs);
        connect(&jobClock->ticker, &QTimer::timeout, this, [this, job, jobClock] {
            jobClock->elapsed += std::chrono::seconds(1);
            emit clockTicked(job);
        });
    }
    connect(&recorder_, &DesktopRecorder::phaseChanged, this, &BroadcastCommands::onPhaseChanged);
}

BroadcastCommands::~BroadcastCommands() = default;

QString BroadcastCommands::recordingStatus(bool overlayMode)
{
    return overlayMode ? tr("Overlay ile kayit...") : tr("Masaustu kaydi...");
}

JobPhase BroadcastCommands::recordPhase() const
{
    return recorder_.phase(CaptureJob::recording);
}

JobPhase BroadcastCommands::livePhase() const
{
    return recorder_.phase(CaptureJob::live);
}

bool BroadcastCommands::recording() const
{
    return recorder_.isRecording();
}

bool BroadcastCommands::live() const
{
    return recorder_.isLive();
}

void BroadcastCommands::toggleRecord()
{
    toggle(CaptureJob::recording);
}

void BroadcastCommands::toggleLive()
{
    // The input checks apply only to a press that would start a stream, so clearing the URL or key
    // while live can't block the stop.
    if (!shutDown_ && livePhase() == JobPhase::idle) {
        const QString url = liveUrl_.trimmed();
        if (url.isEmpty()) {
            liveError_ = tr("Once RTMP yayin URL gir.");
            emit jobChanged(CaptureJob::live);
            return;
        }
        // A custom server may take its whole address from the URL, so only the preset platforms
        // insist on a key.
        if (streamKey_.trimmed().isEmpty() && streamPlatform_ != StreamPlatformPreset::custom) {
            liveError_ = tr("Secilen platform icin yayin anahtari gir.");
            emit jobChanged(CaptureJob::live);
            return;
        }
    }
    toggle(CaptureJob::live);
}

void BroadcastCommands::toggle(CaptureJob job)
{
    if (shutDown_)
        return;
    switch (recorder_.phase(job)) {
    case JobPhase::idle:
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle.
        runStart(job);
        break;
    case JobPhase::running:
        recorder_.stopJob(job);  // the end arrives by phaseChanged
        break;
    case JobPhase::starting:
    case JobPhase::stopping:
        break;
    }
}

QCoro::Task<> BroadcastCommands::startOnRecorder(CaptureJob job)
{
    if (job == CaptureJob::recording)
        co_await recorder_.start(selectedAudioDevice_);
    else
        co_await recorder_.startLive(selectedAudioDevice_, liveUrl_.trimmed(), streamKey_.trimmed());
}

QCoro::Task<> BroadcastCommands::runStart(CaptureJob job)
{
    // The object may be destroyed while the start is awaited, so this guard has to be tested
    // before any member is touched.
    QPointer<BroadcastCommands> self(this);
    std::optional<QString> failure;
    try {
        co_await startOnRecorder(job);
    } catch (const std::exception& error) {
        failure = describe(error);
    }
    if (!self)
        co_return;
    if (shutDown_) {
        // Started after the screen went away: nobody would ever stop it.
        if (!failure)
            recorder_.stopJob(job);
        co_return;
    }
    // Success was announced by the running phase.
    if (failure)
        reportStartFailure(job, *failure);
}

QString BroadcastCommands::recorderErrorStatus(const QString& reason) const
{
    return tr("Kayit hatasi") + QStringLiteral(": ") + reason;
}

void BroadcastCommands::reportStartFailure(CaptureJob job, const QString& failure)
{
    if (job == CaptureJob::recording) {
        host_.showStatus(recorderErrorStatus(failure));
    } else {
        // The failure itself, never a previous stream's error line.
        liveError_ = failure;
        host_.showStatus(tr("Canli yayin baslatilamadi"));
    }
    emit jobChanged(job);
}

// State is updated before jobChanged goes out, so listeners read the new values. The previous
// phase decides the ending: stopping to idle was asked for, running to idle was not, and starting
// to idle leaves both the report and the signal to reportStartFailure.
void BroadcastCommands::onPhaseChanged(CaptureJob job, JobPhase phase, JobPhase previous)
{
    if (shutDown_)
        return;
    if (phase == JobPhase::running) {
        onStarted(job);
    } else if (phase == JobPhase::idle) {
        clock(job).ticker.stop();
        if (previous == JobPhase::starting)
            return;  // a failed start: its command reports it, with one change
        onEnded(job, previous == JobPhase::stopping);
    }
    emit jobChanged(job);
}

void BroadcastCommands::onStarted(CaptureJob job)
{
    JobClock& jobClock = clock(job);
    jobClock.elapsed = std::chrono::seconds(0);
    jobClock.ticker.start();
    if (job == CaptureJob::recording) {
        lastFile_ = recorder_.lastOutputPath();
        host_.showStatus(recordingStatus(host_.overlayMode()));
    } else {
        liveError_.reset();
        host_.showStatus(tr("Canli yayin basladi"));
    }
}

void BroadcastCommands::onEnded(CaptureJob job, bool asked)
{
    if (job == CaptureJob::recording) {
        lastFile_ = recorder_.lastOutputPath();
        // An encoder that stopped by itself (full disk, lost display...) is reported rather
        // than letting the clock run on; the file written so far stays.
        host_.showStatus(
            asked ? tr("Kayit durduruldu") : recorderErrorStatus(recorder_.lastRecordingError().value_or(QString())));
        return;
    }
    // Without an error from the recorder, the message stays as onStarted left it, cleared.
    if (!asked && recorder_.lastLiveError())
        liveError_ = recorder_.lastLiveError();
    host_.showStatus(asked ? tr("Canli yayin durduruldu") : tr("Canli yayin sona erdi"));
}

void BroadcastCommands::setStreamPlatform(StreamPlatformPreset preset)
{
    if (preset != StreamPlatformPreset::custom) {
        // A preset overwrites the URL in use, unless it has no default address; choosing custom
        // keeps the current text as a starting point.
        const QString url = defaultIngestUrl(preset, ingest_);
        if (!url.isEmpty())
            liveUrl_ = url;
    }
    streamPlatform_ = preset;
    emit settingsChanged();
}

void BroadcastCommands::setSelectedAudioDevice(const std::optional<QString>& device)
{
    selectedAudioDevice_ = device;
    emit settingsChanged();
}

void BroadcastCommands::setLiveUrl(const QString& text)
{
    if (liveUrl_ == text)
        return;
    liveUrl_ = text;
    emit settingsChanged();
}

void BroadcastCommands::setStreamKey(const QString& text)
{
    if (streamKey_ == text)
        return;
    streamKey_ = text;
    emit settingsChanged();
}

void BroadcastCommands::startAudioDiscovery()
{
    runAudioDiscovery();
}

QCoro::Task<> BroadcastCommands::runAudioDiscovery()
{
    QPointer<BroadcastCommands> self(this);
    // Empty optional and empty list differ: a failed listing changes nothing, while a successful
    // one without devices clears the selection.
    std::optional<QStringList> devices;
    try {
        devices = co_await recorder_.listAudioDevices();
    } catch (const std::exception&) {
        // No listing: no devices, recordings without sound.
    }
    if (!self || shutDown_)
        co_return;
    if (devices) {
        audioDevices_ = *devices;
        selectedAudioDevice_ = devices->isEmpty() ? std::nullopt : std::optional<QString>(devices->first());
        emit settingsChanged();
    }
    // Find the working video encoder now rather than at the first press of a button.
    co_await recorder_.videoEncoder();
}

void BroadcastCommands::shutdown()
{
    if (shutDown_)
        return;
    // Set before the jobs are stopped, so that phase changes caused by stopJob are already
    // ignored. The tickers are stopped here for the same reason, and a start still in progress is
    // stopped by runStart when it succeeds.
    shutDown_ = true;
    for (CaptureJob job : {CaptureJob::recording, CaptureJob::live}) {
        clock(job).ticker.stop();
        recorder_.stopJob(job);
    }
}

}  // namespace vorka

#pragma once

#include "capture/job_phase.h"
#include "core/stream_platform.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace vorka {

class DesktopRecorder;

// What the record and live commands need from the session controller.
class BroadcastHost {
public:
    virtual ~BroadcastHost() = default;
    virtual bool overlayMode() const = 0;
    // Replaces the status line (announced by the host, once, when it differs).
    virtual void showStatus(const QString& status) = 0;
};

// The record and live commands of the host screen: start and stop the recording and the
// live stream on the recorder, run their one-second clocks, and report every outcome in
// the status line or the live card's message. The jobs' phases belong to the recorder and
// are only read here; their ends arrive by its phaseChanged signal. Holds the clocks and
// the live and audio-input values the cards show. UI thread only.
class BroadcastCommands : public QObject {
    Q_OBJECT
public:
    // ingest: where the platforms' ingest host names come from.
    BroadcastCommands(DesktopRecorder& recorder, BroadcastHost& host, Settings ingest = Settings::defaults(),
        QObject* parent = nullptr);
    ~BroadcastCommands() override;

    // The recorder's phase of each job; a press is taken only when idle or running.
    JobPhase recordPhase() const;
    JobPhase livePhase() const;
    // The job holds an encoder (running, or stopping while it finishes).
    bool recording() const;
    bool live() const;
    std::chrono::seconds recordElapsed() const { return recordClock_.elapsed; }
    const std::optional<QString>& lastFile() const { return lastFile_; }
    std::chrono::seconds liveElapsed() const { return liveClock_.elapsed; }
    // The live card's message line: a hint, an error, or none.
    const std::optional<QString>& liveError() const { return liveError_; }
    StreamPlatformPreset streamPlatform() const { return streamPlatform_; }
    const QStringList& audioDevices() const { return audioDevices_; }
    // The audio input for new jobs; none records and streams without sound.
    const std::optional<QString>& selectedAudioDevice() const { return selectedAudioDevice_; }
    const QString& liveUrl() const { return liveUrl_; }
    const QString& streamKey() const { return streamKey_; }

    // The status line while a recording runs ("Masaustu kaydi..." or the overlay wording).
    static QString recordingStatus(bool overlayMode);

public slots:
    // Start when idle, stop when running; a press while starting or stopping is ignored
    // (the controls show those phases disabled).
    void toggleRecord();
    void toggleLive();
    void setStreamPlatform(vorka::StreamPlatformPreset preset);
    void setSelectedAudioDevice(const std::optional<QString>& device);
    void setLiveUrl(const QString& text);
    void setStreamKey(const QString& text);
    // Lists the audio inputs once and selects the first; a failure leaves the list empty.
    void startAudioDiscovery();
    // The host screen is going away: stop both clocks, and ask both encoders to stop
    // without waiting. No value changes and no status is shown afterwards.
    void shutdown();

signals:
    // A job's phase, its error line or the last file changed.
    void jobChanged(vorka::CaptureJob job);
    // A running job's clock moved on by a second.
    void clockTicked(vorka::CaptureJob job);
    // The platform, the ingest URL, the stream key or the audio inputs changed.
    void settingsChanged();

private:
    // The one-second clock of a job, restarted at each start and kept after its end.
    struct JobClock {
        QTimer ticker;
        std::chrono::seconds elapsed {0};
    };

    void toggle(CaptureJob job);
    QCoro::Task<> runStart(CaptureJob job);
    QCoro::Task<> startOnRecorder(CaptureJob job);
    void reportStartFailure(CaptureJob job, const QString& failure);
    QString recorderErrorStatus(const QString& reason) const;
    void onPhaseChanged(CaptureJob job, JobPhase phase, JobPhase previous);
    void onStarted(CaptureJob job);
    void onEnded(CaptureJob job, bool asked);
    JobClock& clock(CaptureJob job) { return job == CaptureJob::recording ? recordClock_ : liveClock_; }
    QCoro::Task<> runAudioDiscovery();

    DesktopRecorder& recorder_;
    BroadcastHost& host_;
    Settings ingest_;
    JobClock recordClock_;
    JobClock liveClock_;
    std::optional<QString> lastFile_;
    QStringList audioDevices_;
    std::optional<QString> selectedAudioDevice_;
    std::optional<QString> liveError_;
    StreamPlatformPreset streamPlatform_ = StreamPlatformPreset::twitch;
    QString liveUrl_;
    QString streamKey_;
    bool shutDown_ = false;
};

}  // namespace vorka

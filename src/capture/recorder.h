#pragma once

#include "capture/capture_profile.h"
#include "capture/job_phase.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>
#include <optional>

namespace vorka {

class EncoderProcess;

// Drives the Encoder process: at most one desktop recording and, independently, at most
// one live stream at a time, plus the audio input listing. Every operation runs on the
// UI thread without waiting on it; failures are thrown as RecorderError.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    explicit DesktopRecorder(QObject* parent = nullptr);
    DesktopRecorder(std::unique_ptr<CaptureProfile> profile, QObject* parent = nullptr);
    ~DesktopRecorder() override;

    // The encoder executable (the one on the search path by default) and an extra CA file for
    // rtmps:// (none by default).
    void setFfmpegPath(const QString& path) { ffmpegPath_ = path; }
    const QString& ffmpegPath() const { return ffmpegPath_; }
    void setTlsCaFile(const QString& path) { tlsCaFile_ = path; }
    // Where recordings go instead of the documents folder (tests); empty: the default.
    void setRecordingsFolder(const QString& folder) { recordingsFolder_ = folder; }

    // Starts recording the desktop (with the audio input, if any) to a new file in the
    // recordings folder and gives its path once the encoder runs.
    QCoro::Task<QString> start(std::optional<QString> audioDevice);
    // Ends the recording, if any; the file stays. Never fails.
    QCoro::Task<> stop();
    // Starts publishing the desktop to ingestUrl + streamKey.
    QCoro::Task<> startLive(std::optional<QString> audioDevice, QString ingestUrl, QString streamKey);
    // Ends the live stream, if any. Never fails.
    QCoro::Task<> stopLive();
    // The graceful stop of either job: stopping, then idle once its encoder has ended
    // (completes then). Completes at once when the job is idle or still starting.
    QCoro::Task<> stopJob(CaptureJob job);
    // The names of the audio capture inputs the encoder can use.
    QCoro::Task<QStringList> listAudioDevices();
    // The video encoder in use: the profile's first candidate that works on this machine,
    // found by a short test encode the first time it is needed.
    QCoro::Task<QString> videoEncoder();

    // Each job's phase is owned here and announced by phaseChanged; everyone else reads it.
    JobPhase phase(CaptureJob job) const { return slot(job).phase; }
    // An encoder is held: from a completed start until it has ended (running or stopping).
    bool isRecording() const { return holdsEncoder(CaptureJob::recording); }
    bool isLive() const { return holdsEncoder(CaptureJob::live); }
    const std::optional<QString>& lastOutputPath() const { return lastOutputPath_; }
    // Why the last recording ended by itself (its encoder's last error line or exit
    // message); cleared at each start.
    const std::optional<QString>& lastRecordingError() const { return slot(CaptureJob::recording).lastError; }
    // The live encoder's last error line, or its exit message; cleared at each start.
    const std::optional<QString>& lastLiveError() const { return slot(CaptureJob::live).lastError; }

    // <documents>/VORKA/Recordings, created when missing. Throws RecorderError (platform).
    static QString defaultOutputDir();
    // Creates the folder with its parents when missing; throws RecorderError (platform).
    static QString ensureFolder(const QString& folder);

signals:
    // A job moved from `previous` to `phase`. Its end arrives here too: idle after
    // stopping (asked to), after running (ended by itself; the last error tells why) or
    // after starting (the start failed and its caller has the error).
    void phaseChanged(vorka::CaptureJob job, vorka::JobPhase phase, vorka::JobPhase previous);
    void videoEncoderChosen();

private:
    // One job: its phase, its latest encoder (kept after it ends until the next start
    // replaces it) and why it last ended.
    struct JobSlot {
        JobPhase phase = JobPhase::idle;
        QPointer<EncoderProcess> process;
        std::optional<QString> lastError;
    };

    JobSlot& slot(CaptureJob job) { return jobs_[size_t(job)]; }
    const JobSlot& slot(CaptureJob job) const { return jobs_[size_t(job)]; }
    bool holdsEncoder(CaptureJob job) const;
    void setPhase(CaptureJob job, JobPhase phase);
    // Refuses a start unless the job is idle ("Already recording" / "Already streaming").
    void ensureIdle(CaptureJob job) const;
    // Starts the encoder of `request`: starting, then running once it runs, or idle again
    // when it cannot start. streamKey is masked out of the live job's error lines.
    QCoro::Task<> startJob(EncoderJob request, QString streamKey = {});
    void onEncoderEnded(CaptureJob job, EncoderProcess* process, int exitCode);

    std::unique_ptr<CaptureProfile> profile_;
    QString ffmpegPath_;
    QString tlsCaFile_;
    QString recordingsFolder_;
    std::array<JobSlot, 2> jobs_;
    std::optional<QString> lastOutputPath_;
    std::optional<QString> videoEncoder_;
    bool probing_ = false;
};

}  // namespace vorka

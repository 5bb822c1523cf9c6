#pragma once

#include "capture/capture_profile.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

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

    // The encoder executable and the extra CA file for rtmps:// (both from settings by default).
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
    // The names of the audio capture inputs the encoder can use.
    QCoro::Task<QStringList> listAudioDevices();
    // The video encoder in use: the profile's first candidate that works on this machine,
    // found by a short test encode the first time it is needed.
    QCoro::Task<QString> videoEncoder();

    bool isRecording() const;
    bool isLive() const;
    const std::optional<QString>& lastOutputPath() const { return lastOutputPath_; }
    // The live encoder's last error line, or its exit message; cleared at each start.
    const std::optional<QString>& lastLiveError() const { return lastLiveError_; }

    // <documents>/VORKA/Recordings, created when missing. Throws RecorderError (platform).
    static QString defaultOutputDir();
    // Creates the folder with its parents when missing; throws RecorderError (platform).
    static QString ensureFolder(const QString& folder);

signals:
    // The recording encoder ended without being asked to; reason is its last error line
    // or its exit message. The file written so far stays.
    void recordingEnded(const QString& reason);
    // The live encoder has ended (asked to or not); lastLiveError() tells why.
    void liveEnded();
    void videoEncoderChosen();

private:
    QStringList jobArguments(EncoderJob job) const;
    QCoro::Task<> launch(EncoderProcess* process, QStringList arguments);
    static void replaceProcess(QPointer<EncoderProcess>& slot, EncoderProcess* process);

    std::unique_ptr<CaptureProfile> profile_;
    QString ffmpegPath_;
    QString tlsCaFile_;
    QString recordingsFolder_;
    // The latest process of each job, kept after it ends until the next one replaces it.
    QPointer<EncoderProcess> recordProcess_;
    QPointer<EncoderProcess> liveProcess_;
    // A start or stop in progress: no second process may start meanwhile.
    bool recordBusy_ = false;
    bool liveBusy_ = false;
    std::optional<QString> lastOutputPath_;
    std::optional<QString> lastLiveError_;
    std::optional<QString> videoEncoder_;
    bool probing_ = false;
};

}  // namespace vorka

#pragma once

#include "core/language.h"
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
    virtual Language language() const = 0;
    virtual bool overlayMode() const = 0;
    // Replaces the status line.
    virtual void showStatus(const QString& status) = 0;
};

// The record and live commands of the host screen: start and stop the recording and the
// live stream on the recorder, run their one-second clocks, notice a job that ended by
// itself, and report every outcome in the status line or the live card's message. Holds
// the recording, live and audio-input values the cards show. UI thread only.
class BroadcastCommands : public QObject {
    Q_OBJECT
public:
    BroadcastCommands(DesktopRecorder& recorder, BroadcastHost& host, QObject* parent = nullptr);
    ~BroadcastCommands() override;

    bool recording() const { return recording_; }
    std::chrono::seconds recordElapsed() const { return recordElapsed_; }
    const std::optional<QString>& lastFile() const { return lastFile_; }
    bool live() const { return live_; }
    std::chrono::seconds liveElapsed() const { return liveElapsed_; }
    // The live card's message line: a hint, an error, or none.
    const std::optional<QString>& liveError() const { return liveError_; }
    StreamPlatformPreset streamPlatform() const { return streamPlatform_; }
    const QStringList& audioDevices() const { return audioDevices_; }
    // The audio input for new jobs; none records and streams without sound.
    const std::optional<QString>& selectedAudioDevice() const { return selectedAudioDevice_; }
    const QString& liveUrl() const { return liveUrl_; }
    const QString& streamKey() const { return streamKey_; }

    // The status line while a recording runs ("Masaustu kaydi..." or the overlay wording).
    static QString recordingStatus(Language language, bool overlayMode);

public slots:
    // Start or stop; a press while the previous start or stop is still running is ignored.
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
    void changed();

private:
    QCoro::Task<> runToggleRecord();
    QCoro::Task<> runToggleLive();
    QCoro::Task<> runAudioDiscovery();
    void onRecordingEnded(const QString& reason);
    void onLiveTick();
    void startLiveTicker();
    void stopLiveTicker();
    QString t(const char* tr, const char* en) const;

    DesktopRecorder& recorder_;
    BroadcastHost& host_;
    bool recording_ = false;
    std::chrono::seconds recordElapsed_ {0};
    QTimer recordTicker_;
    std::optional<QString> lastFile_;
    QStringList audioDevices_;
    std::optional<QString> selectedAudioDevice_;
    bool live_ = false;
    std::chrono::seconds liveElapsed_ {0};
    QTimer liveTicker_;
    std::optional<QString> liveError_;
    StreamPlatformPreset streamPlatform_ = StreamPlatformPreset::twitch;
    QString liveUrl_;
    QString streamKey_;
    // A start or stop is in progress (its command is ignored until it completes).
    bool recordBusy_ = false;
    bool liveBusy_ = false;
    bool shutDown_ = false;
};

}  // namespace vorka

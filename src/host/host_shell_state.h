#pragma once

#include "core/language.h"
#include "core/settings.h"
#include "core/studio_settings.h"
#include "host/broadcast_commands.h"
#include "host/overlay_switch.h"
#include "host/phone_pause.h"
#include "link/answerer.h"
#include "link/signaling.h"
#include "link/video_renderer.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace vorka {

// The one controller of the host screen: owns the signalling channel, the answerer and
// the video renderer, holds every value of the session and the studio, runs the
// connection with its retries and turns each signalling message into state and a
// status text. Widgets read its getters, call its setters and listen to the signals of
// what they show: each value announces its own change, once per change. UI thread only.
class HostShellState : public QObject, public BroadcastHost, public StudioEditor {
    Q_OBJECT
public:
    struct Options {
        QString signalingUrl;
        AnswererFactory answererFactory;  // may be empty: offers are then ignored
        int retryDelayMs = 3000;          // after a failed connection attempt
        int reconnectDelayMs = 2000;      // after the server ended the connection
        // A call whose ICE has not connected this long after the phone's offer is given up.
        int iceConnectTimeoutMs = 15000;
        // How long a live call waits for its phone to come back to the relay after "peer_left"
        // (a phone whose own relay connection dropped rejoins within a few seconds).
        int peerRejoinGraceMs = 5000;
        // How long a live call whose phone is away from the relay may send no frames before it
        // counts as failed (the engine does not notice a phone that vanished).
        int mediaSilenceMs = 4000;
        // Builds the encoder driver; empty means the platform's own.
        std::function<std::unique_ptr<DesktopRecorder>()> recorderFactory;
        // Drives the window in and out of overlay mode; null: no window to drive.
        std::shared_ptr<WindowControl> windowControl;
        // How a wss:// relay's certificate is checked; empty: Qt's default configuration.
        std::optional<QSslConfiguration> tls;
        // The deployment settings the screens and the encoder read (download and phone page
        // addresses, feedback collector, encoder program, ingest hosts).
        Settings settings = Settings::defaults();
    };

    // Longest wait for the encoders at shutdown: the stop protocol kills an encoder 6 s after
    // "q"; a little more covers its exit.
    static constexpr int kShutdownGiveUpMs = 7000;

    HostShellState(Language language, Options options, QObject* parent = nullptr);
    // Shuts down if that has not happened yet; an encoder still running is then killed.
    ~HostShellState() override;

    // Shows the first status and starts connecting (not awaited). Once only.
    void start();
    // The app is quitting: stops the clocks, asks both encoders to stop (a start still in
    // progress is stopped as soon as it runs), closes the call (sends "bye") and the relay
    // channel. shutDownComplete follows once every encoder has finished its file, at once
    // when none runs. No value changes and no status is shown afterwards.
    void shutDown();
    bool isShutDownComplete() const { return shutDownComplete_; }

    Language language() const { return language_; }
    QString code() const { return code_; }
    QString status() const { return status_; }
    bool phonePaired() const { return phonePaired_; }
    std::optional<PeerConnectionState> rtcState() const { return rtcState_; }
    bool peerConnected() const { return rtcState_ == PeerConnectionState::connected; }
    VideoRenderer* renderer() const { return renderer_.get(); }
    const StudioSettings& studio() const { return studio_; }
    const Settings& settings() const { return options_.settings; }
    bool overlayMode() const override { return overlay_->active(); }
    // Overlay mode: enter, exit, scale, and the window saved before the entry.
    OverlaySwitch& overlay() const { return *overlay_; }
    // Path of the last recording started; null until then.
    QString lastFile() const { return broadcast_->lastFile().value_or(QString()); }
    // The record and live commands with their values (recording, live, audio inputs).
    BroadcastCommands& broadcast() const { return *broadcast_; }

    // The code shown until the first "hosted".
    static QString noCode() { return QStringLiteral("------"); }

    // A new interface language: the status line is re-derived in it.
    void setLanguage(Language language);
    // The user picked a language: whoever keeps the choice (the boot, which stores it) hears
    // languageRequested and sets it once stored.
    void chooseLanguage(Language language) { emit languageRequested(language); }

    void setFilterId(const QString& id) override;
    void setBgTreatment(BgTreatment treatment) override;
    void setBgRemove(bool on) override;
    void setChromaHue(double hue) override;
    void setChromaStrength(double strength) override;
    void setMirror(bool on) override;
    void setCornerRadius(double radius) override;
    void setRuleOfThirds(bool on) override;

    // The status the current state implies (recording, live, paired, code known...).
    QString statusForCurrentState() const;

    // A status text set by a command (record, live) rather than derived.
    void showStatus(const QString& status) override;

    // Whether anyone sees the window (not minimised, not covered): while nobody does, the
    // phone is asked to pause its video.
    void setWindowSeen(bool seen);
    bool windowSeen() const { return phonePause_.windowSeen(); }

signals:
    // The encoders have finished their files after shutDown.
    void shutDownComplete();
    void languageRequested(vorka::Language language);
    void statusChanged();
    void codeChanged();
    void languageChanged();
    // A phone joined or left the relay session, or the call's state changed.
    void linkChanged();
    // One of the studio's look values.
    void studioChanged();
    // Overlay mode was entered or left, or its scale changed.
    void overlayChanged();
    // Overlay mode ended: the studio puts the camera frame back at its default place.
    void overlayLeft();

private:
    void setStatus(const QString& status);
    void setPhonePaired(bool paired);
    void setRtcState(PeerConnectionState state);
    void setCode(const QString& code);
    // The status once the server has sent a code.
    QString hostedStatus() const;
    static bool isLive(const QPointer<HostShellState>& self);
    template <typename T> void setStudioValue(T StudioSettings::*field, T value);

    QCoro::Task<> boot();
    QCoro::Task<> connectSignaling();
    void scheduleConnect(int delayMs);
    QCoro::Task<> onSignal(QJsonObject message);
    QCoro::Task<> handleOffer(QJsonObject message);
    QCoro::Task<> handleIce(QJsonObject message);
    QCoro::Task<> resetAnswerer();
    // Closes the call, if any, and empties the view.
    void endCall();
    // The phone left the relay: a live call waits a moment for it to come back.
    QCoro::Task<> onPeerLeft();
    // Ends the call of a phone that has left (and not come back in time).
    QCoro::Task<> endPeerLeft();
    // While a live call has no phone in the relay session, ends it once no frame has come
    // for mediaSilenceMs while the picture is shown.
    void watchMedia();
    // A status about the relay connection; a live call keeps showing that it is live.
    void showLinkStatus(const QString& status);
    QJsonObject hostCreateMessage() const;
    void onSignalClose();
    void onChannelError(const QString& error);
    void attachAnswerer(std::unique_ptr<Answerer> answerer);
    void disposeAnswerer();
    void onRemoteStream(std::shared_ptr<VideoSource> stream);
    void onPeerState(PeerConnectionState state);
    QCoro::Task<> onIceDeadline();
    void logStatusChange();
    // Called on each encoder phase change after shutDown until both jobs are idle.
    void finishShutDownWhenIdle();
    void finishShutDown();

    Language language_;
    Options options_;
    std::unique_ptr<VideoRenderer> renderer_;
    std::unique_ptr<Signaling> signaling_;
    // The answerer sends through this to whichever channel is open, so its call survives a
    // reconnection to the relay.
    ForwardingSink relaySink_;
    PhonePause phonePause_ {relaySink_};
    std::unique_ptr<Answerer> rtc_;
    QString code_ = noCode();
    // Issued by the relay with the code; asks for the code back after a reconnection. A
    // bearer secret: kept in memory only, never logged or shown.
    QString hostSecret_;
    QTimer* peerRejoinGrace_ = nullptr;
    QTimer* mediaWatch_ = nullptr;
    quint64 framesSeen_ = 0;
    QElapsedTimer sinceFrames_;
    QString status_;
    QString loggedStatus_;
    bool phonePaired_ = false;
    std::optional<PeerConnectionState> rtcState_;
    StudioSettings studio_;
    std::unique_ptr<OverlaySwitch> overlay_;
    std::unique_ptr<DesktopRecorder> recorder_;
    std::unique_ptr<BroadcastCommands> broadcast_;
    QTimer iceDeadline_;
    QTimer shutdownGiveUp_;
    bool started_ = false;
    bool connecting_ = false;
    bool disposing_ = false;
    bool shutDownComplete_ = false;
};

}  // namespace vorka

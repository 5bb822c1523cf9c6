#pragma once

#include "sim_mdns.h"
#include "sim_pipeline.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <gst/gst.h>

#include <memory>

namespace vorka::sim {

struct PhoneOptions {
    QUrl server;
    QString code;  // six digits, or "auto"
    PipelineOptions pipeline;
    int durationSeconds = 0;             // 0: until the session ends
    int quitAfterConnectedSeconds = -1;  // -1: never
    bool repeatOffer = false;            // send the same offer twice, 100 ms apart
    bool sayBye = false;                 // send "bye" before quitting
    bool hideAddresses = false;          // host candidates as ".local" names, as browsers send them
    bool answerMdns = true;              // with hideAddresses: answer the mDNS queries for them
    // Keep a connected call when the relay connection drops: reconnect every second and join
    // the same code again, without a new offer (as the phone page does).
    bool rejoin = false;
    // Behave as a phone from before the host's "pause" and "resume": keep sending.
    bool ignorePause = false;
};

// The simulated phone: joins by code, offers its camera, trickles ICE and prints one
// machine-readable line per event on stdout ("joined", "offer-sent", "answer-received",
// "state connecting", "connected", "bye", "disconnected", "error <reason>", "done"; with
// rejoin also "relay-lost" and "rejoined"; for the host's requests "paused" and "resumed",
// or "ignored pause" and "ignored resume").
class SimPhone : public QObject {
    Q_OBJECT
public:
    explicit SimPhone(PhoneOptions options, QObject* parent = nullptr);
    ~SimPhone() override;

    void start();

private:
    void sendJoin();
    void onDisconnected();
    void reopenLater();
    void onMessage(const QString& text);
    void startPipeline();
    void createOffer();
    void onOfferCreated(const QString& sdp);
    void onLocalCandidate(unsigned mline, const QString& line);
    void onConnectionState(int state);
    void applyAnswer(const QString& sdp);
    void addRemoteCandidate(const QJsonObject& candidate);
    void setSending(const QString& request, bool on);
    void send(const QJsonObject& message);
    void finish(int exitCode);

    static void handleNegotiationNeeded(GstElement* webrtc, gpointer self);
    static void handleIceCandidate(GstElement* webrtc, guint mline, gchar* candidate, gpointer self);
    static void handleConnectionState(GstElement* webrtc, GParamSpec*, gpointer self);
    static void handleOffer(GstPromise* promise, gpointer self);

    PhoneOptions options_;
    std::unique_ptr<HiddenAddresses> hidden_;
    QWebSocket socket_;
    QTimer retry_;
    QTimer reopen_;
    GstElement* pipeline_ = nullptr;
    GstElement* webrtc_ = nullptr;
    QStringList mids_;
    bool offerRequested_ = false;
    bool connected_ = false;
    bool finished_ = false;
    bool rejoining_ = false;
};

}  // namespace vorka::sim

#pragma once

#include "core/settings.h"
#include "link/answerer.h"
#include "link/gst/ice_servers.h"
#include "link/mdns/mdns_resolver.h"
#include "link/rtc/peer_connection.h"

#include <QHash>

#include <memory>

namespace vorka::gst {

// Jitter-buffer latency of the receive path. Every packet waits this long; it is also
// the time a lost packet has to be retransmitted (NACK) before it counts as lost.
constexpr unsigned kDefaultJitterLatencyMs = 50;

// How long the TURN credential derived for one call is valid. The TURN server checks it when
// the call's allocation is made and keeps the session's key for its refreshes.
constexpr qint64 kTurnCredentialLifetimeSecs = 24 * 60 * 60;

// Initialises GStreamer once per process and starts making the DTLS certificate in the
// background, so that the first offer does not wait for it. Any thread; idempotent.
void initialise();

// The WebRTC engine on GStreamer's webrtcbin. UI thread.
class Engine : public rtc::Engine {
public:
    // jitterLatencyMs: how long received packets are held for reordering and retransmission.
    explicit Engine(unsigned jitterLatencyMs = kDefaultJitterLatencyMs);

    // Builds the connection with the ICE servers by address (webrtcbin takes no names): names
    // looked up before are used at once, others are looked up first, without blocking.
    QCoro::Task<std::shared_ptr<rtc::PeerConnection>> createPeerConnection(
        rtc::RtcConfiguration configuration, rtc::RtcConstraints constraints) override;
    QCoro::Task<std::shared_ptr<rtc::MediaStream>> createLocalMediaStream(QString label) override;

    // Looks the ICE servers' names up in the background for the next connection, then asks
    // whether UDP reaches its TURN servers. UI thread.
    void lookUpAhead(const rtc::RtcConfiguration& configuration);

    // How the next connections ask for the phone's ".local" names where the system does not
    // resolve them: the mDNS groups by default; tests point them at a responder on loopback.
    void setLocalNameQueries(mdns::MdnsResolver::Options options) { localNameQueries_ = std::move(options); }

private:
    unsigned jitterLatencyMs_;
    mdns::MdnsResolver::Options localNameQueries_;
    // The ICE servers' names as last looked up (name -> address), shared with lookups in flight.
    std::shared_ptr<QHash<QString, QString>> knownAddresses_ = std::make_shared<QHash<QString, QString>>();
    // Whether each TURN server ("IP:PORT") answered over UDP when last asked.
    std::shared_ptr<UdpAnswers> udpAnswers_ = std::make_shared<UdpAnswers>();
};

// The answerer factory of the application: WebRtcHost on the webrtcbin engine with the
// ICE configuration of these settings.
AnswererFactory makeGstAnswererFactory(const Settings& settings);

}  // namespace vorka::gst

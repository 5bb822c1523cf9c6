#pragma once

#include "link/answerer.h"
#include "link/rtc/peer_connection.h"

namespace vorka::gst {

// Jitter-buffer latency of the receive path. Every packet waits this long; it is also
// the time a lost packet has to be retransmitted (NACK) before it counts as lost.
constexpr unsigned kDefaultJitterLatencyMs = 50;

// Initialises GStreamer once per process and starts making the DTLS certificate in the
// background, so that the first offer does not wait for it. Any thread; idempotent.
void initialise();

// The WebRTC engine on GStreamer's webrtcbin. UI thread.
class Engine : public rtc::Engine {
public:
    // jitterLatencyMs: how long received packets are held for reordering and retransmission.
    explicit Engine(unsigned jitterLatencyMs = kDefaultJitterLatencyMs);

    // Resolves the ICE servers' host names (webrtcbin takes addresses only) without
    // blocking, then builds the connection.
    QCoro::Task<std::shared_ptr<rtc::PeerConnection>> createPeerConnection(
        rtc::RtcConfiguration configuration, rtc::RtcConstraints constraints) override;
    QCoro::Task<std::shared_ptr<rtc::MediaStream>> createLocalMediaStream(QString label) override;

private:
    unsigned jitterLatencyMs_;
};

// The answerer factory of the application: WebRtcHost on the webrtcbin engine with the
// ICE configuration from the settings.
AnswererFactory makeGstAnswererFactory();

}  // namespace vorka::gst

#pragma once

#include "link/answerer.h"
#include "link/rtc/peer_connection.h"

namespace vorka::gst {

// Initialises GStreamer once per process and starts making the DTLS certificate in the
// background, so that the first offer does not wait for it. Any thread; idempotent.
void initialise();

// The WebRTC engine on GStreamer's webrtcbin. UI thread.
class Engine : public rtc::Engine {
public:
    Engine();

    // Resolves the ICE servers' host names (webrtcbin takes addresses only) without
    // blocking, then builds the connection.
    QCoro::Task<std::shared_ptr<rtc::PeerConnection>> createPeerConnection(
        rtc::RtcConfiguration configuration, rtc::RtcConstraints constraints) override;
    QCoro::Task<std::shared_ptr<rtc::MediaStream>> createLocalMediaStream(QString label) override;
};

// The answerer factory of the application: WebRtcHost on the webrtcbin engine with the
// ICE configuration from the settings.
AnswererFactory makeGstAnswererFactory();

}  // namespace vorka::gst

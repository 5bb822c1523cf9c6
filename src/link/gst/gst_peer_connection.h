#pragma once

#include "link/gst/gst_handles.h"
#include "link/gst/ice_servers.h"
#include "link/gst/promise_reply.h"
#include "link/gst/relay.h"
#include "link/mdns/mdns_resolver.h"
#include "link/rtc/peer_connection.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

namespace vorka::gst {

// A peer connection on its own pipeline around webrtcbin. Every webrtcbin action is
// taken on the UI thread; webrtcbin's callbacks (its own thread, streaming threads)
// copy what they need and post it back through a Relay.
class GstPeerConnection : public rtc::PeerConnection {
    Q_OBJECT
public:
    // Throws std::runtime_error when the pipeline cannot be built.
    GstPeerConnection(const WebRtcBinIceServers& servers, unsigned jitterLatencyMs,
        mdns::MdnsResolver::Options localNameQueries = {}, QObject* parent = nullptr);
    ~GstPeerConnection() override;

    QCoro::Task<> setRemoteDescription(rtc::SessionDescription description) override;
    QCoro::Task<rtc::SessionDescription> createAnswer(QVariantMap constraints) override;
    QCoro::Task<> setLocalDescription(rtc::SessionDescription description) override;
    QCoro::Task<> addCandidate(rtc::IceCandidate candidate) override;
    QCoro::Task<> close() override;

private:
    // Hands a parsed description to webrtcbin and waits for its reply.
    QCoro::Task<> applyDescription(const char* action, GstWebRTCSDPType type, SdpMessagePtr message);
    using Relay = gst::Relay<GstPeerConnection>;

    std::shared_ptr<ReplyState> newReply(GstPromise** promise);
    void shutDown();
    void addTransceivers(const QByteArray& offerSdp);
    // Adds a candidate whose address is a ".local" name once our own mDNS query has found it.
    void addOnceResolved(unsigned mline, const QString& line, const QString& name);

    // Posted from GStreamer's threads.
    void onLocalCandidate(unsigned mline, const QString& line);
    void onConnectionState(int state);
    void onRemoteTrack(std::shared_ptr<rtc::BasicTrack> track);
    void onPipelineError(const QString& message);

    static void handleIceCandidate(GstElement* webrtc, guint mline, gchar* candidate, gpointer userData);
    static void handleNewSsrc(GstElement* rtpbin, guint session, guint ssrc, gpointer userData);
    static void handleConnectionState(GstElement* webrtc, GParamSpec* property, gpointer userData);
    static void handlePadAdded(GstElement* webrtc, GstPad* pad, gpointer userData);
    static void handlePromise(GstPromise* promise, gpointer userData);
    static GstBusSyncReply handleBusMessage(GstBus* bus, GstMessage* message, gpointer userData);

    std::shared_ptr<Relay> relay_;
    ElementPtr pipeline_;
    GstElement* webrtc_ = nullptr;  // owned by pipeline_
    std::vector<gulong> handlers_;
    mdns::MdnsResolver::Options localNameQueries_;
    std::unique_ptr<mdns::MdnsResolver> localNames_;
    std::vector<std::weak_ptr<ReplyState>> replies_;
    QStringList mids_;
    QString videoEncoding_;  // of the answer's first video codec
    bool transceiversAdded_ = false;
    bool closed_ = false;
};

}  // namespace vorka::gst

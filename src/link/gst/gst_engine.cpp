#include "link/gst/gst_engine.h"

#include "core/log_categories.h"
#include "link/gst/answer_plan.h"
#include "link/gst/gst_peer_connection.h"
#include "link/gst/ice_servers.h"
#include "link/stun_probe.h"
#include "link/webrtc_host.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostInfo>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <mutex>

namespace vorka::gst {

namespace {

// The address to give webrtcbin for a looked-up name: IPv4 first, which STUN/TURN
// deployments answer on most reliably; empty when the name did not resolve.
QString preferredAddress(const QHostInfo& info)
{
    QString chosen;
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
        if (chosen.isEmpty())
            chosen = address.toString();
    }
    return chosen;
}

// Looks up several host names at once and resumes when all have answered, or after
// kLookupTimeoutMs with what has answered by then: an offline resolver must not hold the
// call for its own timeouts (the servers it could not name are left out of this call).
class HostLookup {
public:
    static constexpr int kLookupTimeoutMs = 2000;

    explicit HostLookup(QStringList hosts)
        : hosts_(std::move(hosts))
    {
    }
    bool await_ready() const noexcept { return hosts_.isEmpty(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        auto state = state_;
        state->waiter = waiter;
        state->remaining = int(hosts_.size());
        for (const QString& host : hosts_) {
            QHostInfo::lookupHost(host, QCoreApplication::instance(), [state, host](const QHostInfo& info) {
                if (const QString address = preferredAddress(info); !address.isEmpty())
                    state->addresses.insert(host, address);
                if (--state->remaining == 0)
                    state->resume();
            });
        }
        QTimer::singleShot(kLookupTimeoutMs, QCoreApplication::instance(), [state] { state->resume(); });
    }
    QHash<QString, QString> await_resume() { return state_->addresses; }

private:
    struct State {
        QHash<QString, QString> addresses;
        std::coroutine_handle<> waiter;
        int remaining = 0;
        void resume()
        {
            if (auto handle = std::exchange(waiter, nullptr))
                handle.resume();
        }
    };
    QStringList hosts_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Waits for the answers of STUN probes over UDP (each ends by StunProbe::kTimeoutMs).
class UdpProbes {
public:
    explicit UdpProbes(QStringList endpoints)
        : endpoints_(std::move(endpoints))
    {
    }
    bool await_ready() const noexcept { return endpoints_.isEmpty(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        probeStunOverUdp(endpoints_, [answers = answers_, waiter](QHash<QString, bool> found) {
            *answers = std::move(found);
            waiter.resume();
        });
    }
    UdpAnswers await_resume() { return *answers_; }

private:
    QStringList endpoints_;
    std::shared_ptr<UdpAnswers> answers_ = std::make_shared<UdpAnswers>();
};

// Asks again, in the background, whether UDP reaches the TURN servers, for the next call.
void probeAhead(const std::shared_ptr<UdpAnswers>& known, const QStringList& endpoints)
{
    if (!endpoints.isEmpty())
        probeStunOverUdp(endpoints, [known](QHash<QString, bool> answers) { known->insert(answers); });
}

// A phone's offer as small as webrtcbin takes it: audio and video, every codec the host decodes.
QByteArray warmUpOffer()
{
    const QByteArray transport = "c=IN IP4 0.0.0.0\r\n"
                                 "a=ice-ufrag:warm\r\n"
                                 "a=ice-pwd:warmupwarmupwarmupwarmup\r\n"
                                 "a=fingerprint:sha-256 00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:"
                                 "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF\r\n"
                                 "a=setup:actpass\r\n"
                                 "a=sendonly\r\n"
                                 "a=rtcp-mux\r\n";
    return "v=0\r\n"
           "o=- 1 1 IN IP4 127.0.0.1\r\n"
           "s=-\r\n"
           "t=0 0\r\n"
           "a=group:BUNDLE 0 1\r\n"
           "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\n"
        + transport
        + "a=mid:0\r\n"
          "a=rtpmap:111 opus/48000/2\r\n"
          "m=video 9 UDP/TLS/RTP/SAVPF 96 97 102\r\n"
        + transport
        + "a=mid:1\r\n"
          "a=rtpmap:96 VP8/90000\r\n"
          "a=rtpmap:97 rtx/90000\r\n"
          "a=fmtp:97 apt=96\r\n"
          "a=rtpmap:102 H264/90000\r\n"
          "a=fmtp:102 level-asymmetry-allowed=1;packetization-mode=1;profile-level-id=42e01f\r\n";
}

// Emits a webrtcbin action that replies through a promise and waits for the reply.
// Pool thread only.
StructurePtr callAndWait(GstElement* webrtc, const char* action, gpointer argument)
{
    GstPromise* promise = gst_promise_new();
    g_signal_emit_by_name(webrtc, action, argument, promise);
    StructurePtr reply;
    if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED && gst_promise_get_reply(promise))
        reply = StructurePtr::adopt(gst_structure_copy(gst_promise_get_reply(promise)));
    gst_promise_unref(promise);
    return reply;
}

// Answers one offer on a throwaway webrtcbin, then makes each element of the receive path
// once. The first call in a process pays for loading the plugins behind webrtcbin (ICE,
// DTLS, SRTP, the RTP session), registering their types, making the process-wide DTLS
// certificate, and the first ICE agent: about half a second on a small machine. Done here,
// at start-up on a pool thread, the phone's first offer is answered as fast as later ones.
// OpenH264 is small and loaded here too; gst-libav (the H.264 decoder where OpenH264 is
// missing) maps about 40 MB, so it is loaded only once a phone's answer picks H.264.
void warmUp()
{
    ElementPtr pipeline = ElementPtr::adopt(gst_pipeline_new(nullptr));
    GstElement* webrtc = gst_element_factory_make("webrtcbin", nullptr);
    if (!pipeline || !webrtc)
        return;
    gst_object_ref_sink(pipeline.get());
    gst_bin_add(GST_BIN(pipeline.get()), webrtc);
    gst_util_set_object_arg(G_OBJECT(webrtc), "bundle-policy", "max-bundle");
    // A STUN server on loopback's discard port: the first server a call names costs the
    // resolver's start and the STUN client's set-up, so these are warmed too.
    g_object_set(webrtc, "stun-server", "stun://127.0.0.1:9", nullptr);
    const QByteArray offerText = warmUpOffer();
    try {
        const AnswerPlan plan = planAnswer(offerText, decodableVideoCodecs());
        for (const PlannedTransceiver& planned : plan.transceivers) {
            CapsPtr caps = CapsPtr::adopt(gst_caps_from_string(planned.caps.toUtf8().constData()));
            GstWebRTCRTPTransceiver* raw = nullptr;
            g_signal_emit_by_name(
                webrtc, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, caps.get(), &raw);
            const TransceiverPtr transceiver = TransceiverPtr::adopt(raw);
        }
    } catch (const std::exception&) {
        // No decoder here: the warm-up still loads webrtcbin's own plugins.
    }
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        const DescriptionPtr offer = DescriptionPtr::adopt(
            gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_OFFER, parseSdp(offerText).release()));
        callAndWait(webrtc, "set-remote-description", offer.get());
        const StructurePtr reply = callAndWait(webrtc, "create-answer", nullptr);
        GstWebRTCSessionDescription* raw = nullptr;
        if (reply)
            gst_structure_get(reply.get(), "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &raw, nullptr);
        if (const DescriptionPtr answer = DescriptionPtr::adopt(raw))
            callAndWait(webrtc, "set-local-description", answer.get());
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    for (const char* factory : {"dtlsdec", "rtpvp8depay", "vp8dec", "rtpvp9depay", "vp9dec", "rtph264depay",
             "h264parse", "openh264dec", "videoconvertscale", "appsink", "fakesink"})
        if (GstElement* element = gst_element_factory_make(factory, nullptr))
            gst_object_unref(gst_object_ref_sink(element));
}

}  // namespace

void initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        qRegisterMetaType<PeerConnectionState>();
        QThreadPool::globalInstance()->start(warmUp);
    });
}

Engine::Engine(unsigned jitterLatencyMs)
    : jitterLatencyMs_(jitterLatencyMs)
{
    initialise();
}

QCoro::Task<std::shared_ptr<rtc::PeerConnection>> Engine::createPeerConnection(
    rtc::RtcConfiguration configuration, rtc::RtcConstraints constraints)
{
    Q_UNUSED(constraints);  // webrtcbin always uses DTLS-SRTP key agreement
    configuration = configuration.withTimeLimitedTurn(QDateTime::currentSecsSinceEpoch() + kTurnCredentialLifetimeSecs);
    const QStringList hosts = iceServerHosts(configuration);
    const auto known = knownAddresses_;
    QHash<QString, QString> addresses = *known;
    const bool namesKnown
        = std::all_of(hosts.begin(), hosts.end(), [&](const QString& host) { return addresses.contains(host); });
    if (namesKnown) {
        // Looked up before: used at once, so the phone's offer never waits for a resolver,
        // and looked up again (and UDP asked again) for the next connection.
        lookUpAhead(configuration);
    } else {
        HostLookup lookup(hosts);
        addresses = co_await lookup;
        known->insert(addresses);
    }
    // Whether TURN over UDP gets through decides between UDP and TCP (see mapIceServers). Known
    // answers are used at once and asked again for the next call; the first call waits.
    const QStringList udpTurn = udpTurnEndpoints(configuration, addresses);
    const auto knownUdp = udpAnswers_;
    UdpAnswers udpAnswers = *knownUdp;
    if (std::all_of(udpTurn.begin(), udpTurn.end(), [&](const QString& e) { return udpAnswers.contains(e); })) {
        if (!namesKnown)
            probeAhead(knownUdp, udpTurn);
    } else {
        UdpProbes probes(udpTurn);
        udpAnswers = co_await probes;
        knownUdp->insert(udpAnswers);
    }
    const WebRtcBinIceServers servers = mapIceServers(configuration, addresses, udpAnswers);
    for (const QString& note : servers.dropped)
        qCInfo(lcLink) << "ICE server left out:" << note;
    co_return std::make_shared<GstPeerConnection>(servers, jitterLatencyMs_, localNameQueries_);
}

void Engine::lookUpAhead(const rtc::RtcConfiguration& configuration)
{
    const QStringList hosts = iceServerHosts(configuration);
    // Once every name has answered, whether UDP reaches the TURN servers is asked too.
    const auto probeWhenResolved = [known = knownAddresses_, udp = udpAnswers_, configuration,
                                       remaining = std::make_shared<qsizetype>(hosts.size())] {
        if (--*remaining <= 0)
            probeAhead(udp, udpTurnEndpoints(configuration, *known));
    };
    if (hosts.isEmpty())
        probeAhead(udpAnswers_, udpTurnEndpoints(configuration, *knownAddresses_));
    for (const QString& host : hosts) {
        QHostInfo::lookupHost(host, QCoreApplication::instance(),
            [known = knownAddresses_, host, probeWhenResolved](const QHostInfo& info) {
                if (const QString address = preferredAddress(info); !address.isEmpty())
                    known->insert(host, address);
                probeWhenResolved();
            });
    }
}

QCoro::Task<std::shared_ptr<rtc::MediaStream>> Engine::createLocalMediaStream(QString label)
{
    co_return std::make_shared<rtc::MediaStream>(label);
}

AnswererFactory makeGstAnswererFactory(const Settings& settings)
{
    auto engine = std::make_shared<Engine>();
    const auto configuration = rtc::RtcConfiguration::fromSettings(settings);
    engine->lookUpAhead(configuration);
    return [engine, configuration](MessageSink& signaling) -> std::unique_ptr<Answerer> {
        return std::make_unique<WebRtcHost>(signaling, engine, configuration);
    };
}

}  // namespace vorka::gst

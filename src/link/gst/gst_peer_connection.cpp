/*
 * Drives one webrtcbin element in a pipeline of its own and turns its signals and promises into Qt
 * signals and coroutines. The remote offer is applied first, then the answer is created and
 * applied locally; ICE candidates of both sides are matched to media lines through the mids the
 * offer left behind. The static handlers run on GStreamer's threads and touch no member: they copy
 * their arguments and post to the object through the relay. Requests to webrtcbin are tied to a
 * weakly held reply, so closing can fail those still waiting. Both close and the destructor end in
 * the same one-time teardown.
 */
#include "link/gst/gst_peer_connection.h"

#include "core/log_categories.h"
#include "link/gst/answer_plan.h"
#include "link/gst/receive_branch.h"
#include "link/mdns/local_names.h"
#include "link/mdns/mdns_message.h"
#include "link/timing_mark.h"

#include <QThreadPool>
#include <QTimer>

#include <stdexcept>

namespace vorka::gst {

namespace {

constexpr unsigned kTransportFeedbackIntervalMs = 50;

// States without a case of their own, NEW among them, come out as fresh.
PeerConnectionState toState(int state)
{
    switch (state) {
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING:
        return PeerConnectionState::connecting;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
        return PeerConnectionState::connected;
    case GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED:
        return PeerConnectionState::disconnected;
    case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
        return PeerConnectionState::failed;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED:
        return PeerConnectionState::closed;
    default:
        return PeerConnectionState::fresh;
    }
}

// What a promise callback needs: where to post, and which reply to fill.
struct PromiseContext {
    // Shared, because a promise can be answered after the connection object has gone.
    std::shared_ptr<Relay<GstPeerConnection>> relay;
    // Weak, so a reply nobody awaits any more lapses instead of being kept by webrtcbin's promise.
    std::weak_ptr<ReplyState> reply;
};

// Stops a pipeline and lets it go. Stopping joins its threads (webrtcbin's, the ICE
// agent's, the streaming threads), which can take a while: it is done on a pool thread,
// never on the UI thread. The pool is waited for when the application ends.
void releasePipeline(ElementPtr pipeline)
{
    // The lambda takes over the reference that release() gave up. The state must be NULL before
    // the last unref, as GStreamer does not allow a running element to be disposed.
    QThreadPool::globalInstance()->start([raw = pipeline.release()] {
        gst_element_set_state(raw, GST_STATE_NULL);
        gst_object_unref(raw);
    });
}

// Destroy notify of the promise: the context lives exactly as long as the promise, so
// handlePromise must not delete it.
void destroyPromiseContext(gpointer data)
{
    delete static_cast<PromiseContext*>(data);
}

// Checks that webrtcbin accepted the phone's video (a rejected m-line has port 0).
void requireVideoInAnswer(const QByteArray& answerSdp)
{
    SdpMessagePtr answer = parseSdp(answerSdp);
    if (!answer)
        throw std::runtime_error("The WebRTC engine produced an unreadable answer");
    // One accepted video line is enough. "m=video 9 ..." with a format passes and "m=video 0 ..."
    // does not; an answer without any video line falls through to the throw below.
    for (guint i = 0; i < gst_sdp_message_medias_len(answer.get()); ++i) {
        const GstSDPMedia* media = gst_sdp_message_get_media(answer.get(), i);
        if (g_strcmp0(gst_sdp_media_get_media(media), "video") == 0 && gst_sdp_media_get_port(media) != 0
            && gst_sdp_media_formats_len(media) > 0)
            return;
    }
    throw std::runtime_error("The phone's video could not be accepted");
}

}  // namespace

GstPeerConnection::GstPeerConnection(const WebRtcBinIceServers& servers, unsigned jitterLatencyMs,
    mdns::MdnsResolver::Options localNameQueries, QObject* parent)
    : rtc::PeerConnection(parent)
    , relay_(Relay::create(this))
    , localNameQueries_(std::move(localNameQueries))
{
    pipeline_ = ElementPtr::adopt(gst_pipeline_new(nullptr));
    webrtc_ = gst_element_factory_make("webrtcbin", nullptr);
    if (!pipeline_ || !webrtc_)
        throw std::runtime_error("GStreamer's webrtcbin is not installed");
    // gst_pipeline_new returns a floating reference; sinking it makes it the one pipeline_ owns.
    // webrtc_ needs no such step, since the bin takes its floating reference on the next line.
    gst_object_ref_sink(pipeline_.get());
    gst_bin_add(GST_BIN(pipeline_.get()), webrtc_);

    g_object_set(webrtc_, "latency", jitterLatencyMs, nullptr);
    gst_util_set_object_arg(G_OBJECT(webrtc_), "bundle-policy", "max-bundle");
    gst_util_set_object_arg(G_OBJECT(webrtc_), "ice-transport-policy", "all");
    if (!servers.stunServer.isEmpty())
        g_object_set(webrtc_, "stun-server", servers.stunServer.toUtf8().constData(), nullptr);
    // A refused server does not stop the call. The URI carries user name and credential, so the
    // warning leaves it out.
    for (const QString& turn : servers.turnServers) {
        gboolean added = FALSE;
        g_signal_emit_by_name(webrtc_, "add-turn-server", turn.toUtf8().constData(), &added);
        if (!added)
            qCWarning(lcLink) << "webrtcbin refused a TURN server";
    }

    // Transport-wide feedback as browsers send it, every 50 ms: with it only inside the regular
    // RTCP reports the phone's bandwidth estimate grows several times slower.
    if (ElementPtr rtpbin = ElementPtr::adopt(gst_bin_get_by_name(GST_BIN(webrtc_), "rtpbin")))
        g_signal_connect(rtpbin.get(), "on-new-ssrc", G_CALLBACK(handleNewSsrc), nullptr);

    // Signals and the bus handler are connected before the pipeline starts, so no early event is
    // missed. Each connection gets its own userData(), which GLib releases through the destroy
    // notify once the handler is gone; the ids are kept for shutDown.
    handlers_.push_back(g_signal_connect_data(webrtc_, "on-ice-candidate", G_CALLBACK(handleIceCandidate),
        relay_->userData(), GClosureNotify(Relay::destroyUserData), GConnectFlags(0)));
    handlers_.push_back(g_signal_connect_data(webrtc_, "notify::connection-state", G_CALLBACK(handleConnectionState),
        relay_->userData(), GClosureNotify(Relay::destroyUserData), GConnectFlags(0)));
    handlers_.push_back(g_signal_connect_data(webrtc_, "pad-added", G_CALLBACK(handlePadAdded), relay_->userData(),
        GClosureNotify(Relay::destroyUserData), GConnectFlags(0)));
    // A bus watch needs the GLib main loop, which Qt may not run: the sync handler posts instead.
    BusPtr bus = BusPtr::adopt(gst_pipeline_get_bus(GST_PIPELINE(pipeline_.get())));
    // Runs on whichever thread posts the message, so it may only copy and post.
    gst_bus_set_sync_handler(bus.get(), handleBusMessage, relay_->userData(), Relay::destroyUserData);

    // A constructor that throws gets no destructor call, so shutDown would not run. The relay is
    // detached and the pipeline stopped here by hand, before the members are destroyed.
    if (gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        relay_->detach();
        releasePipeline(std::move(pipeline_));
        throw std::runtime_error("The WebRTC pipeline did not start");
    }
}

GstPeerConnection::~GstPeerConnection()
{
    shutDown();
}

// Pairs a new promise with the reply it will fill. The reply is listed before the caller emits its
// request, so shutDown can find it from the start. The caller owns *promise and drops it after the
// emit.
std::shared_ptr<ReplyState> GstPeerConnection::newReply(GstPromise** promise)
{
    auto reply = std::make_shared<ReplyState>();
    // Finished requests leave expired entries behind; without this the list would grow with each
    // request.
    std::erase_if(replies_, [](const auto& weak) { return weak.expired(); });
    replies_.push_back(reply);
    *promise
        = gst_promise_new_with_change_func(handlePromise, new PromiseContext {relay_, reply}, destroyPromiseContext);
    return reply;
}

void GstPeerConnection::addTransceivers(const QByteArray& offerSdp)
{
    const AnswerPlan plan = planAnswer(offerSdp, decodableVideoCodecs());
    // The position in mids_ is the media line index, which addCandidate and onLocalCandidate rely
    // on. It is refreshed with each remote description, as is videoEncoding_, even when no
    // transceiver is added below.
    mids_ = plan.mids;
    for (const PlannedTransceiver& planned : plan.transceivers)
        if (planned.kind == QLatin1String("video"))
            videoEncoding_ = planned.codecs.first();
    // A later offer reuses the transceivers of the first; adding them again would give webrtcbin a
    // second set of receivers.
    if (transceiversAdded_)
        return;
    // Set before the loop, so a refusal halfway through does not lead to duplicates on a second
    // try.
    transceiversAdded_ = true;
    // Made before the offer is applied, so webrtcbin answers only with what can be decoded
    // and keeps the transport-cc extension the phone's bandwidth estimate depends on.
    for (const PlannedTransceiver& planned : plan.transceivers) {
        CapsPtr caps = CapsPtr::adopt(gst_caps_from_string(planned.caps.toUtf8().constData()));
        GstWebRTCRTPTransceiver* raw = nullptr;
        g_signal_emit_by_name(
            webrtc_, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, caps.get(), &raw);
        // The signal returns a reference of ours, dropped at the end of each round; webrtcbin
        // keeps its own.
        TransceiverPtr transceiver = TransceiverPtr::adopt(raw);
        if (!transceiver)
            throw std::runtime_error("The WebRTC engine refused the " + planned.kind.toStdString() + " receiver");
        // Has lost video packets requested again; other kinds keep webrtcbin's default.
        if (planned.kind == QLatin1String("video"))
            g_object_set(transceiver.get(), "do-nack", TRUE, nullptr);
    }
}

// The transceivers go in before the description does, and the task finishes only when webrtcbin
// has replied. Failures reach the caller as exceptions from the awaited task.
QCoro::Task<> GstPeerConnection::setRemoteDescription(rtc::SessionDescription description)
{
    if (closed_)
        throw std::runtime_error("The peer connection is closed");
    const QByteArray sdp = description.sdp.toUtf8();
    addTransceivers(sdp);
    SdpMessagePtr message = parseSdp(sdp);
    if (!message)
        throw std::invalid_argument("The offer is not a valid SDP session description");
    // Whatever is not "answer" counts as an offer; setLocalDescription has the opposite default.
    const GstWebRTCSDPType type
        = description.type == QLatin1String("answer") ? GST_WEBRTC_SDP_TYPE_ANSWER : GST_WEBRTC_SDP_TYPE_OFFER;
    co_await applyDescription("set-remote-description", type, std::move(message));
}

// action is the name of the webrtcbin signal to emit. Nothing after the co_await uses a member:
// shutDown may have failed the reply and the object may be gone by the time this resumes.
QCoro::Task<> GstPeerConnection::applyDescription(const char* action, GstWebRTCSDPType type, SdpMessagePtr message)
{
    // The session description takes ownership of the SDP message, hence release().
    DescriptionPtr description = DescriptionPtr::adopt(gst_webrtc_session_description_new(type, message.release()));
    GstPromise* promise = nullptr;
    auto reply = newReply(&promise);
    g_signal_emit_by_name(webrtc_, action, description.get(), promise);
    // Drops only our reference; webrtcbin holds its own until it has replied.
    gst_promise_unref(promise);
    ReplyAwaiter awaiter {reply};
    co_await awaiter;
}

QCoro::Task<rtc::SessionDescription> GstPeerConnection::createAnswer(QVariantMap constraints)
{
    Q_UNUSED(constraints);
    if (closed_)
        throw std::runtime_error("The peer connection is closed");
    GstPromise* promise = nullptr;
    auto reply = newReply(&promise);
    g_signal_emit_by_name(webrtc_, "create-answer", nullptr, promise);
    gst_promise_unref(promise);
    ReplyAwaiter awaiter {reply};
    StructurePtr result = co_await awaiter;
    // Only local data from here on: the connection may have gone while this waited.
    GstWebRTCSessionDescription* raw = nullptr;
    // Hands out a copy of the answer, which DescriptionPtr frees. raw stays null when there is no
    // reply structure or no such field, so one check below covers both.
    if (result)
        gst_structure_get(result.get(), "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &raw, nullptr);
    DescriptionPtr answer = DescriptionPtr::adopt(raw);
    if (!answer)
        throw std::runtime_error("The WebRTC engine made no answer");
    TextPtr text = TextPtr::adopt(gst_sdp_message_as_text(answer.get()->sdp));
    const QByteArray sdp(text.get());
    // Throws before the answer is handed out, so one that rejects the video is never sent to the
    // phone by the caller.
    requireVideoInAnswer(sdp);
    co_return rtc::SessionDescription {
        QString::fromUtf8(sdp), QString::fromUtf8(gst_webrtc_sdp_type_to_string(answer.get()->type))};
}

QCoro::Task<> GstPeerConnection::setLocalDescription(rtc::SessionDescription description)
{
    if (closed_)
        throw std::runtime_error("The peer connection is closed");
    SdpMessagePtr message = parseSdp(description.sdp.toUtf8());
    if (!message)
        throw std::invalid_argument("The answer is not a valid SDP session description");
    const GstWebRTCSDPType type
        = description.type == QLatin1String("offer") ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER;
    // webrtcbin starts gathering candidates once this is applied. Closing makes the await throw,
    // so the member access below it runs only after a reply without an error.
    co_await applyDescription("set-local-description", type, std::move(message));
    // The phone sends the answer's first codec. Its decoder loads while ICE and DTLS run,
    // not before the answer: loading a plugin holds GStreamer's registry.
    if (!videoEncoding_.isEmpty())
        preloadDecoder(videoEncoding_);
}

QCoro::Task<> GstPeerConnection::addCandidate(rtc::IceCandidate candidate)
{
    if (closed_)
        throw std::runtime_error("The peer connection is closed");
    // An empty line only says that the phone has no more candidates.
    if (!candidate.candidate || candidate.candidate->trimmed().isEmpty())
        co_return;
    int mline = candidate.sdpMLineIndex.value_or(-1);
    if (mline < 0 && candidate.sdpMid)
        mline = int(mids_.indexOf(*candidate.sdpMid));
    // Before an offer mids_ is empty: an index then passes without an upper bound, but a mid alone
    // cannot be placed.
    if (mline < 0 || (!mids_.isEmpty() && mline >= mids_.size()))
        throw std::invalid_argument("The ICE candidate names no media line of the offer");
    const QString line = *candidate.candidate;
    const QString address = mdns::candidateAddress(line);
    // The name is looked up here only when the system cannot do it. This task then ends before the
    // candidate is added, so a failed lookup is logged and not thrown.
    if (mdns::isLocalName(address) && !mdns::systemResolvesLocalNames()) {
        addOnceResolved(unsigned(mline), line, address);
        co_return;
    }
    // Where the system resolves ".local" (mDNS) names, webrtcbin asks it; a name that does not
    // resolve is dropped there and the call can still connect through other candidates.
    g_signal_emit_by_name(webrtc_, "add-ice-candidate", guint(mline), line.toUtf8().constData());
}

void GstPeerConnection::addOnceResolved(unsigned mline, const QString& line, const QString& name)
{
    // A browser that hides its addresses names each one by a random ".local" name; the
    // answer arrives later, and signalling goes on meanwhile.
    if (!localNames_)
        localNames_ = std::make_unique<mdns::MdnsResolver>(localNameQueries_);
    localNames_->lookUp(name, [this, mline, line](std::optional<QHostAddress> address) {
        // The connection can close between query and answer, and webrtc_ is null from then on.
        if (closed_ || !webrtc_)
            return;
        if (!address) {
            qCInfo(lcLink) << "a .local ICE candidate of the phone got no mDNS answer";
            return;
        }
        const QString resolved = mdns::withCandidateAddress(line, address->toString());
        g_signal_emit_by_name(webrtc_, "add-ice-candidate", guint(mline), resolved.toUtf8().constData());
    });
}

// The teardown has run once this returns, but the pipeline may still be stopping on the pool
// thread; awaiting the task does not wait for that.
QCoro::Task<> GstPeerConnection::close()
{
    shutDown();
    co_return;
}

// Cuts the callbacks off first, then fails the waiting replies, and gives the pipeline away last.
// The replies are completed from the event loop, not here, because resuming a coroutine may run
// code that uses or deletes this object; each lambda holds its reply strongly until then.
void GstPeerConnection::shutDown()
{
    if (closed_)
        return;
    // Set before anything else, so a second call, such as the destructor after close(), does
    // nothing.
    closed_ = true;
    relay_->detach();
    // Needs webrtc_ to be alive still, so it has to come before the pipeline is released.
    for (gulong handler : handlers_)
        g_signal_handler_disconnect(webrtc_, handler);
    handlers_.clear();
    // Whoever waits for webrtcbin learns that no reply will come.
    for (const auto& weak : std::exchange(replies_, {}))
        if (auto reply = weak.lock())
            QTimer::singleShot(0, [reply] { reply->complete({}, QStringLiteral("The peer connection was closed")); });
    // Only borrowed from the pipeline, which is about to go.
    webrtc_ = nullptr;
    // Its sockets (the mDNS port among them) go now; it may be the caller of this.
    if (localNames_)
        localNames_.release()->deleteLater();
    releasePipeline(std::move(pipeline_));
}

// An empty line leaves the candidate text unset, the form that addCandidate reads as "no more
// candidates". The index is set in each case, the mid only when the offer gave that line one.
void GstPeerConnection::onLocalCandidate(unsigned mline, const QString& line)
{
    rtc::IceCandidate candidate;
    if (!line.isEmpty())
        candidate.candidate = line;
    candidate.sdpMLineIndex = int(mline);
    if (int(mline) < mids_.size() && !mids_.at(int(mline)).isEmpty())
        candidate.sdpMid = mids_.at(int(mline));
    emit iceCandidate(candidate);
}

void GstPeerConnection::onConnectionState(int state)
{
    emit connectionStateChanged(toState(state));
}

void GstPeerConnection::onRemoteTrack(std::shared_ptr<rtc::BasicTrack> track)
{
    emit trackAdded({}, std::move(track));
}

// Only reports the failure: the pipeline stays up until the owner closes the connection.
void GstPeerConnection::onPipelineError(const QString& message)
{
    qCWarning(lcLink) << "pipeline error:" << message;
    emit connectionStateChanged(PeerConnectionState::failed);
}

// Called for each new SSRC of a session; setting the same interval again changes nothing. It needs
// no user data because it works on the RTP session alone.
void GstPeerConnection::handleNewSsrc(GstElement* rtpbin, guint session, guint, gpointer)
{
    GObject* internal = nullptr;
    g_signal_emit_by_name(rtpbin, "get-internal-session", session, &internal);
    if (!internal)
        return;
    // The property counts nanoseconds, so 50 ms becomes 50,000,000. The cast gives the variadic
    // call the 64-bit value it reads.
    g_object_set(internal, "twcc-feedback-interval", GstClockTime(kTransportFeedbackIntervalMs * GST_MSECOND), nullptr);
    g_object_unref(internal);
}

void GstPeerConnection::handleIceCandidate(GstElement*, guint mline, gchar* candidate, gpointer userData)
{
    // The string belongs to the emitter and is valid only during the call, so it is copied before
    // posting.
    const QString line = QString::fromUtf8(candidate);
    Relay::from(userData).post([mline, line](GstPeerConnection& pc) { pc.onLocalCandidate(mline, line); });
}

void GstPeerConnection::handleConnectionState(GstElement* webrtc, GParamSpec*, gpointer userData)
{
    // Read here and not on the UI thread, so each post carries the state of its own notification,
    // and the timing mark does not include the wait in the event queue.
    GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    g_object_get(webrtc, "connection-state", &state, nullptr);
    if (state == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED)
        markTiming("peer-connected");
    Relay::from(userData).post([state](GstPeerConnection& pc) { pc.onConnectionState(int(state)); });
}

void GstPeerConnection::handlePadAdded(GstElement* webrtc, GstPad* pad, gpointer userData)
{
    // Only source pads carry received media.
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return;
    Relay& relay = Relay::from(userData);
    // The pipeline is reached through the element's parent, with a reference of its own, because
    // pipeline_ belongs to the UI thread and shutDown may be emptying it.
    ElementPtr pipeline = ElementPtr::adopt(GST_ELEMENT(gst_element_get_parent(webrtc)));
    if (!pipeline)
        return;
    // The branch is built before this handler returns, so the pad is linked when data flows. An
    // exception must not unwind through GStreamer's C frames; it is posted as a pipeline error
    // instead.
    try {
        auto track = attachReceiveBranch(pipeline.get(), pad);
        relay.post([track](GstPeerConnection& pc) { pc.onRemoteTrack(track); });
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        relay.post([message](GstPeerConnection& pc) { pc.onPipelineError(message); });
    }
}

void GstPeerConnection::handlePromise(GstPromise* promise, gpointer userData)
{
    auto* context = static_cast<PromiseContext*>(userData);
    StructurePtr copy;
    QString error;
    // This runs when the promise has left its pending state, so the wait returns at once. Results
    // other than REPLIED mean that it was interrupted or expired.
    if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED) {
        // Owned by the promise, which may be freed before the post runs, hence the copy.
        const GstStructure* reply = gst_promise_get_reply(promise);
        error = replyError(reply);
        if (reply)
            copy = StructurePtr::adopt(gst_structure_copy(reply));
    } else {
        error = QStringLiteral("The WebRTC engine dropped the request");
    }
    // Lets the lambda be copied without copying the structure, and frees it if the post never
    // runs.
    auto shared = std::make_shared<StructurePtr>(std::move(copy));
    // Copied out of the context, which goes with the promise. Completing the reply resumes the
    // waiting coroutine right inside the posted call.
    std::weak_ptr<ReplyState> weak = context->reply;
    context->relay->post([weak, shared, error](GstPeerConnection&) {
        if (auto reply = weak.lock())
            reply->complete(std::move(*shared), error);
    });
}

GstBusSyncReply GstPeerConnection::handleBusMessage(GstBus*, GstMessage* message, gpointer userData)
{
    // Only errors are passed on; other messages are dropped unread, so nothing piles up on a bus
    // that nobody polls.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* raw = nullptr;
        gst_message_parse_error(message, &raw, nullptr);
        ErrorPtr error = ErrorPtr::adopt(raw);
        const QString text = error ? QString::fromUtf8(error.get()->message) : QStringLiteral("unknown error");
        Relay::from(userData).post([text](GstPeerConnection& pc) { pc.onPipelineError(text); });
    }
    // A sync handler that drops a message owns it. Kept, each message would keep its source
    // (and so the whole pipeline, its threads and its sockets) alive after the call.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

}  // namespace vorka::gst

/*
 * Plays the sending side of a WebRTC call, with a relay socket for signalling. Once the socket
 * opens, the phone joins by code; the "joined" reply starts the media pipeline, whose request for
 * negotiation leads to one offer, and the relay then brings the answer and the host's candidates.
 * GStreamer calls the static handlers on its own threads, so they only copy what they were given
 * and queue a call to the phone's thread, where the members are used without locks. Every ending
 * goes through finish(), which sets the exit code.
 */
#include "sim_phone.h"

#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>

namespace vorka::sim {

namespace {

// Flushed line by line, since stdout into a pipe is block-buffered and a waiting test would
// otherwise see the events late.
void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

const char* stateName(int state)
{
    switch (state) {
    case GST_WEBRTC_PEER_CONNECTION_STATE_NEW:
        return "new";
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING:
        return "connecting";
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
        return "connected";
    case GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED:
        return "disconnected";
    case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
        return "failed";
    default:
        return "closed";
    }
}

// The mids in the order of the media sections, so that a candidate's m-line index finds its mid.
// Text that does not parse gives an empty list.
QStringList midsOf(const QByteArray& sdp)
{
    QStringList mids;
    GstSDPMessage* message = nullptr;
    if (gst_sdp_message_new_from_text(sdp.constData(), &message) != GST_SDP_OK)
        return mids;
    // A section without a mid adds a null string, which keeps the later indexes in step.
    for (guint i = 0; i < gst_sdp_message_medias_len(message); ++i)
        mids << QString::fromUtf8(gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(message, i), "mid"));
    gst_sdp_message_free(message);
    return mids;
}

}  // namespace

SimPhone::SimPhone(PhoneOptions options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
{
    // Fires once per start: each error reply that allows another try starts it again, so joins go
    // out about a second after each refusal.
    retry_.setSingleShot(true);
    retry_.setInterval(1000);
    connect(&retry_, &QTimer::timeout, this, &SimPhone::sendJoin);
    // Also fires after a reopen, so a rejoin sends the same join as the first connection.
    connect(&socket_, &QWebSocket::connected, this, &SimPhone::sendJoin);
    connect(&socket_, &QWebSocket::textMessageReceived, this, &SimPhone::onMessage);
    connect(&socket_, &QWebSocket::disconnected, this, &SimPhone::onDisconnected);
    // A relay that is still down refuses the connection without a disconnect.
    connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
        if (rejoining_)
            reopenLater();
    });
    reopen_.setSingleShot(true);
    reopen_.setInterval(1000);
    connect(&reopen_, &QTimer::timeout, this, [this] {
        // Drops what is left of the previous attempt, so that open() begins from an unconnected
        // socket.
        socket_.abort();
        socket_.open(options_.server);
    });
}

void SimPhone::onDisconnected()
{
    // Losing the relay is survivable only once media has connected; before that the call cannot be
    // set up without it, so the phone ends with 2.
    if (!options_.rejoin || !connected_) {
        say(QStringLiteral("disconnected"));
        finish(2);
        return;
    }
    // The video goes straight to the host; only the relay is gone.
    if (!rejoining_)
        say(QStringLiteral("relay-lost"));
    // Stays set until "joined" arrives. Failed attempts in between therefore do not print
    // "relay-lost" again.
    rejoining_ = true;
    reopenLater();
}

void SimPhone::reopenLater()
{
    // One failed attempt can raise both an error and a disconnect. The second must not restart the
    // countdown.
    if (!reopen_.isActive())
        reopen_.start();
}

SimPhone::~SimPhone()
{
    if (pipeline_) {
        // An element has to be in the NULL state before its last reference goes; this also stops
        // the streaming threads that call the handlers with this object. webrtc_ is borrowed and
        // is not released here.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }
}

void SimPhone::start()
{
    // Made before the socket opens, because onLocalCandidate() hides addresses only if hidden_
    // exists.
    if (options_.hideAddresses) {
        hidden_ = std::make_unique<HiddenAddresses>(options_.answerMdns);
        connect(hidden_.get(), &HiddenAddresses::answered, this,
            [](const QString& name) { say(QStringLiteral("mdns-answered ") + name); });
        if (!hidden_->start()) {
            finish(4);
            return;
        }
    }
    // Counts from the start, not from the connection: 5 seconds gives a 5000 ms timer.
    if (options_.durationSeconds > 0)
        QTimer::singleShot(options_.durationSeconds * 1000, this, [this] { finish(0); });
    socket_.open(options_.server);
}

void SimPhone::sendJoin()
{
    send({{QStringLiteral("type"), QStringLiteral("join")}, {QStringLiteral("code"), options_.code}});
}

void SimPhone::send(const QJsonObject& message)
{
    socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void SimPhone::onMessage(const QString& text)
{
    // Text that is not a JSON object becomes an empty one, whose type matches no branch, so it is
    // ignored like an unknown type.
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("joined")) {
        // The pipeline kept running while the relay was away, so a rejoin needs neither a new
        // pipeline nor a new offer.
        if (rejoining_) {
            rejoining_ = false;
            say(QStringLiteral("rejoined"));
            return;
        }
        say(QStringLiteral("joined"));
        startPipeline();
    } else if (type == QLatin1String("error")) {
        // Going through a variant prints the reason whether it came as text or as a number.
        const QString reason = message.value(QStringLiteral("reason")).toVariant().toString();
        say(QStringLiteral("error ") + reason);
        // The order matters. While rejoining, even a fixed code is tried again; at first joining
        // only "auto" is, and a refused fixed code ends with 3. Once a pipeline exists and the
        // relay is not being rejoined, the error is only printed.
        if (rejoining_)
            retry_.start();  // the host may not have its code back yet
        else if (options_.code == QLatin1String("auto") && !pipeline_)
            retry_.start();  // no host waiting yet
        else if (!pipeline_)
            finish(3);
    } else if (type == QLatin1String("answer")) {
        say(QStringLiteral("answer-received"));
        applyAnswer(message.value(QStringLiteral("sdp")).toString());
    } else if (type == QLatin1String("ice")) {
        addRemoteCandidate(message.value(QStringLiteral("candidate")).toObject());
    } else if (type == QLatin1String("pause")) {
        setSending(type, false);
    } else if (type == QLatin1String("resume")) {
        setSending(type, true);
    } else if (type == QLatin1String("bye")) {
        say(QStringLiteral("bye"));
        finish(0);
    }
}

void SimPhone::setSending(const QString& request, bool on)
{
    if (options_.ignorePause) {
        say(QStringLiteral("ignored ") + request);
        return;
    }
    // Qualified, since a bare setSending here would name this method and not the pipeline
    // function.
    if (pipeline_)
        sim::setSending(pipeline_, on);
    say(on ? QStringLiteral("resumed") : QStringLiteral("paused"));
}

void SimPhone::startPipeline()
{
    // A repeated "joined" must not build a second pipeline over the first.
    if (pipeline_)
        return;
    QString error;
    pipeline_ = buildSendPipeline(options_.pipeline, error);
    if (!pipeline_) {
        say(QStringLiteral("error pipeline: ") + error);
        finish(4);
        return;
    }
    // The lookup returns a reference of its own, given back on the next line. webrtc_ is thus
    // valid for as long as pipeline_ is held.
    webrtc_ = gst_bin_get_by_name(GST_BIN(pipeline_), "webrtc");
    gst_object_unref(webrtc_);  // the pipeline keeps it alive
    // Connected before the pipeline changes state, so that no early signal is missed.
    g_signal_connect(webrtc_, "on-negotiation-needed", G_CALLBACK(handleNegotiationNeeded), this);
    g_signal_connect(webrtc_, "on-ice-candidate", G_CALLBACK(handleIceCandidate), this);
    g_signal_connect(webrtc_, "notify::connection-state", G_CALLBACK(handleConnectionState), this);
    // READY first, then the transceivers, then PLAYING: the direction and NACK settings end up in
    // the offer, so they must be in place before media starts and negotiation is asked for.
    gst_element_set_state(pipeline_, GST_STATE_READY);
    // A phone only sends; NACK lets the host ask for lost packets again.
    GArray* transceivers = nullptr;
    g_signal_emit_by_name(webrtc_, "get-transceivers", &transceivers);
    for (guint i = 0; transceivers && i < transceivers->len; ++i) {
        auto* transceiver = g_array_index(transceivers, GstWebRTCRTPTransceiver*, i);
        g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY, "do-nack", TRUE, nullptr);
    }
    // The array belongs to the caller of get-transceivers.
    if (transceivers)
        g_array_unref(transceivers);
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

void SimPhone::handleNegotiationNeeded(GstElement*, gpointer self)
{
    auto* phone = static_cast<SimPhone*>(self);
    QMetaObject::invokeMethod(phone, &SimPhone::createOffer, Qt::QueuedConnection);
}

void SimPhone::createOffer()
{
    // The flag is never cleared, so a phone makes one offer and later negotiation requests are
    // ignored.
    if (offerRequested_ || !webrtc_)
        return;
    offerRequested_ = true;
    // handleOffer() runs when the promise settles and releases it.
    GstPromise* promise = gst_promise_new_with_change_func(handleOffer, this, nullptr);
    g_signal_emit_by_name(webrtc_, "create-offer", nullptr, promise);
}

void SimPhone::handleOffer(GstPromise* promise, gpointer self)
{
    QString sdp;
    // Does not block, as this runs only once the promise has settled. Any result other than a
    // reply leaves sdp empty, which onOfferCreated() reports on the phone's thread.
    if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED) {
        GstWebRTCSessionDescription* offer = nullptr;
        // Hands out a copy of the description, hence the free below.
        gst_structure_get(
            gst_promise_get_reply(promise), "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
        if (offer) {
            gchar* text = gst_sdp_message_as_text(offer->sdp);
            sdp = QString::fromUtf8(text);
            g_free(text);
            gst_webrtc_session_description_free(offer);
        }
    }
    gst_promise_unref(promise);
    auto* phone = static_cast<SimPhone*>(self);
    QMetaObject::invokeMethod(
        phone, [phone, sdp] { phone->onOfferCreated(sdp); }, Qt::QueuedConnection);
}

void SimPhone::onOfferCreated(const QString& sdp)
{
    if (sdp.isEmpty()) {
        say(QStringLiteral("error no offer"));
        finish(4);
        return;
    }
    GstSDPMessage* message = nullptr;
    gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message);
    // Takes over the parsed message, so freeing the description frees both.
    GstWebRTCSessionDescription* offer = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_OFFER, message);
    // This lets candidate gathering begin. Candidates come back as queued calls, so they are
    // handled after this method has filled mids_ and sent the offer, and the host gets the offer
    // first.
    g_signal_emit_by_name(webrtc_, "set-local-description", offer, nullptr);
    gst_webrtc_session_description_free(offer);
    mids_ = midsOf(sdp.toUtf8());
    const QJsonObject body {{QStringLiteral("type"), QStringLiteral("offer")}, {QStringLiteral("sdp"), sdp},
        {QStringLiteral("sdpType"), QStringLiteral("offer")}};
    send(body);
    say(QStringLiteral("offer-sent"));
    if (options_.repeatOffer) {
        // Sends the same body, not a new offer, so the host sees an exact duplicate.
        QTimer::singleShot(100, this, [this, body] {
            send(body);
            say(QStringLiteral("offer-sent"));
        });
    }
}

void SimPhone::applyAnswer(const QString& sdp)
{
    GstSDPMessage* message = nullptr;
    // A bad answer, or one that comes before the pipeline exists, is printed and dropped; the
    // phone keeps running.
    if (!webrtc_ || gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message) != GST_SDP_OK) {
        say(QStringLiteral("error bad answer"));
        return;
    }
    GstWebRTCSessionDescription* answer = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ANSWER, message);
    g_signal_emit_by_name(webrtc_, "set-remote-description", answer, nullptr);
    gst_webrtc_session_description_free(answer);
}

void SimPhone::addRemoteCandidate(const QJsonObject& candidate)
{
    const QString line = candidate.value(QStringLiteral("candidate")).toString();
    // A missing index counts as the first media section. An empty candidate line, which marks the
    // end of candidates, is not passed on.
    const int mline = candidate.value(QStringLiteral("sdpMLineIndex")).toInt(0);
    if (webrtc_ && !line.isEmpty())
        g_signal_emit_by_name(webrtc_, "add-ice-candidate", guint(mline), line.toUtf8().constData());
}

void SimPhone::handleIceCandidate(GstElement*, guint mline, gchar* candidate, gpointer self)
{
    auto* phone = static_cast<SimPhone*>(self);
    // Copied here because the string belongs to the caller and may be gone when the queued call
    // runs.
    const QString line = QString::fromUtf8(candidate);
    QMetaObject::invokeMethod(
        phone, [phone, mline, line] { phone->onLocalCandidate(mline, line); }, Qt::QueuedConnection);
}

void SimPhone::onLocalCandidate(unsigned mline, const QString& line)
{
    // With two sections, index 1 gives the second mid; index 2 is past the end and gives a JSON
    // null.
    const QJsonValue mid = int(mline) < mids_.size() ? QJsonValue(mids_.at(int(mline))) : QJsonValue();
    const QString shown = hidden_ ? hidden_->hide(line) : line;
    send({{QStringLiteral("type"), QStringLiteral("ice")},
        {QStringLiteral("candidate"),
            QJsonObject {{QStringLiteral("candidate"), shown}, {QStringLiteral("sdpMid"), mid},
                {QStringLiteral("sdpMLineIndex"), int(mline)}}}});
}

void SimPhone::handleConnectionState(GstElement* webrtc, GParamSpec*, gpointer self)
{
    GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    // A notify signal carries no value, so the state is read from the element.
    g_object_get(webrtc, "connection-state", &state, nullptr);
    auto* phone = static_cast<SimPhone*>(self);
    QMetaObject::invokeMethod(
        phone, [phone, state] { phone->onConnectionState(int(state)); }, Qt::QueuedConnection);
}

void SimPhone::onConnectionState(int state)
{
    say(QStringLiteral("state ") + QString::fromLatin1(stateName(state)));
    // connected_ stays set after the first time. A call that drops and recovers prints its states,
    // but not "connected" again, and starts no second quit timer.
    if (state != GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED || connected_)
        return;
    connected_ = true;
    say(QStringLiteral("connected"));
    // -1 sets no timer; 0 ends the run on the next pass of the event loop.
    if (options_.quitAfterConnectedSeconds >= 0)
        QTimer::singleShot(options_.quitAfterConnectedSeconds * 1000, this, [this] { finish(0); });
}

void SimPhone::finish(int exitCode)
{
    // Timers, relay messages and errors can all end the run; the first one decides the exit code
    // and later calls do nothing.
    if (finished_)
        return;
    finished_ = true;
    say(QStringLiteral("done"));
    // Cut before closing, or the close would reach onDisconnected() and print "disconnected" after
    // "done".
    socket_.disconnect(this);
    if (options_.sayBye && socket_.state() == QAbstractSocket::ConnectedState) {
        send({{QStringLiteral("type"), QStringLiteral("bye")}});
        // Pushes the "bye" towards the network before the close that follows.
        socket_.flush();
    }
    socket_.close();
    QCoreApplication::exit(exitCode);
}

}  // namespace vorka::sim

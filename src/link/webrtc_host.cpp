/*
 * Answers WebRTC offers that arrive by signalling and publishes the phone's media stream. An offer
 * waits its turn, replaces any existing connection, is applied to a new one and leads to an answer
 * sent back through the sink. Remote candidates are held while no remote description is set, and
 * local ones are sent out as they appear. A co_await can let dispose() or the destructor run in
 * between, so code after one has to check the QPointer and disposed_ before it uses members.
 * Disposal is final.
 */
#include "link/webrtc_host.h"

#include "core/relay_protocol.h"
#include "link/timing_mark.h"

#include <QElapsedTimer>
#include <QJsonValue>
#include <QTimer>

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vorka {

namespace {

// Counts from the first call, so only differences mean anything. That first value can be close to
// 0, so 0 cannot stand for "no time yet".
qint64 monotonicMicroseconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.nsecsElapsed() / 1000;
}

QJsonValue optionalToJson(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A missing key and an explicit null both mean absent. Any other type throws instead of passing as
// absent.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        throw std::invalid_argument(QStringLiteral("\"%1\" must be a string or null").arg(key).toStdString());
    return value.toString();
}

std::optional<int> optionalIndex(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isDouble())
        throw std::invalid_argument(QStringLiteral("\"%1\" must be a number or null").arg(key).toStdString());
    const double truncated = std::trunc(value.toDouble());
    // Written as a negated range so that NaN fails as well. 1.9 becomes 1, while -1 and 2147483648
    // throw.
    if (!(truncated >= 0 && truncated <= std::numeric_limits<int>::max()))
        throw std::invalid_argument(QStringLiteral("\"%1\" is out of range").arg(key).toStdString());
    return int(truncated);
}

// Closes a connection that is no longer ours, without waiting for it.
void closeDetached(std::shared_ptr<rtc::PeerConnection> pc)
{
    // The connection is passed as a parameter, not captured: parameters live in the coroutine's
    // frame, while captures would die with the temporary lambda at its first suspension. The frame
    // thus keeps the connection alive until it has closed.
    [](std::shared_ptr<rtc::PeerConnection> closing) -> QCoro::Task<> {
        try {
            auto closed = closing->close();
            co_await closed;
        } catch (const std::exception&) {
            // A connection that fails to close is gone all the same.
        }
    }(std::move(pc));
}

}  // namespace

WebRtcHost::WebRtcHost(
    MessageSink& signaling, std::shared_ptr<rtc::Engine> engine, rtc::RtcConfiguration configuration, QObject* parent)
    : Answerer(parent)
    , signaling_(signaling)
    , engine_(std::move(engine))
    , configuration_(std::move(configuration))
    , clock_(monotonicMicroseconds)
{
}

WebRtcHost::~WebRtcHost()
{
    if (pc_) {
        // Disconnected first, so no late event reaches a half-destroyed host. Unlike dispose(),
        // this sends no goodbye and emits nothing.
        pc_->disconnect(this);
        closeDetached(std::exchange(pc_, nullptr));
    }
}

QCoro::Task<> WebRtcHost::handleOffer(QString sdp)
{
    markTiming("offer-received");
    // Offers run strictly one after another; a failed offer does not hold up the next.
    QPointer<WebRtcHost> self(this);
    // The turn stays in scope until the handling below has ended or thrown, which is what keeps
    // the next offer waiting.
    const TurnQueue::Turn turn = co_await offerTurns_.take();
    if (!self || disposed_)
        co_return;
    auto handling = handleOfferSerial(std::move(sdp));
    co_await handling;
}

QCoro::Task<> WebRtcHost::handleOfferSerial(QString sdp)
{
    if (isDuplicateRecentOffer(sdp))
        co_return;
    lastOfferSdp_ = sdp;
    lastOfferAtUs_ = clock_();

    QPointer<WebRtcHost> self(this);
    // A connection is not renegotiated: an offer that is not a duplicate gets a new one.
    if (pc_) {
        auto reset = resetSession();
        co_await reset;
    }
    if (!self || disposed_)
        co_return;
    auto ensured = ensurePc();
    co_await ensured;
    // This copy keeps the connection alive through the steps below and lets current() notice when
    // pc_ has been replaced or cleared.
    auto pc = pc_;
    // After each step: stop quietly when the answerer was disposed meanwhile.
    auto current = [&] { return self && !disposed_ && pc_ == pc; };
    if (!current())
        co_return;

    const rtc::SessionDescription offer {sdp, protocol::type::offer};
    auto applyOffer = pc->setRemoteDescription(offer);
    co_await applyOffer;
    if (!current())
        co_return;
    // Must come before the flush, which does nothing without it. From here on handleIce() adds
    // candidates directly.
    remoteDescriptionSet_ = true;
    auto flush = flushPendingCandidates();
    co_await flush;
    if (!current())
        co_return;
    auto makeAnswer = pc->createAnswer(QVariantMap {});
    const rtc::SessionDescription answer = co_await makeAnswer;
    if (!current())
        co_return;
    auto applyAnswer = pc->setLocalDescription(answer);
    co_await applyAnswer;
    if (!current())
        co_return;
    // Sent only after the engine has accepted the answer as its local description, so the phone
    // does not get one that failed here. The "type" key already names the message, so the
    // description's own type travels as "sdpType".
    signaling_.send({
        {protocol::field::type, protocol::type::answer},
        {protocol::field::sdp, answer.sdp},
        {QStringLiteral("sdpType"), answer.type},
    });
    markTiming("answer-sent");
}

// An offer exactly kDuplicateOfferWindowUs old no longer counts as recent, so the same text is
// then handled afresh. With nothing remembered, the result is false.
bool WebRtcHost::isDuplicateRecentOffer(const QString& sdp) const
{
    return lastOfferAtUs_ && lastOfferSdp_ && *lastOfferSdp_ == sdp
        && clock_() - *lastOfferAtUs_ < kDuplicateOfferWindowUs;
}

QCoro::Task<> WebRtcHost::ensurePc()
{
    if (pc_)
        co_return;
    QPointer<WebRtcHost> self(this);
    auto creating = engine_->createPeerConnection(configuration_, rtc::RtcConstraints::standard());
    auto pc = co_await creating;
    // Disposed while the engine was creating it: the connection is in no member yet, so it has to
    // be closed here.
    if (!self || disposed_) {
        closeDetached(std::move(pc));
        co_return;
    }
    pc_ = pc;
    // All these connections have this host as receiver or context, so a single
    // pc->disconnect(this) cuts them all.
    connect(pc.get(), &rtc::PeerConnection::iceCandidate, this, &WebRtcHost::onLocalCandidate);
    connect(pc.get(), &rtc::PeerConnection::streamAdded, this, &WebRtcHost::publishRemoteStream);
    // onTrack() is a coroutine whose task is dropped here; the signal does not wait for it.
    connect(pc.get(), &rtc::PeerConnection::trackAdded, this,
        [this](rtc::MediaStreamList streams, std::shared_ptr<rtc::MediaStreamTrack> track) {
            onTrack(std::move(streams), std::move(track));
        });
    connect(pc.get(), &rtc::PeerConnection::connectionStateChanged, this, &Answerer::stateChanged);
}

QCoro::Task<> WebRtcHost::handleIce(QJsonObject candidate)
{
    if (disposed_)
        co_return;
    QPointer<WebRtcHost> self(this);
    auto ensured = ensurePc();
    co_await ensured;
    if (!self || disposed_ || !pc_)
        co_return;
    // Malformed fields throw to the caller. So does a rejection by addCandidate() below, whereas
    // flushPendingCandidates() skips such a candidate.
    const rtc::IceCandidate parsed = parseCandidate(candidate);
    if (remoteDescriptionSet_) {
        auto adding = pc_->addCandidate(parsed);
        co_await adding;
    } else {
        // WebRTC refuses candidates until a remote description is set, so this one waits for the
        // flush.
        pendingCandidates_.append(parsed);
    }
}

rtc::IceCandidate WebRtcHost::parseCandidate(const QJsonObject& candidate)
{
    return {
        optionalString(candidate, protocol::field::candidate),
        optionalString(candidate, QStringLiteral("sdpMid")),
        optionalIndex(candidate, QStringLiteral("sdpMLineIndex")),
    };
}

QCoro::Task<> WebRtcHost::flushPendingCandidates()
{
    if (!pc_ || !remoteDescriptionSet_ || pendingCandidates_.isEmpty())
        co_return;
    // Moved out first, so the loop runs over a list of its own while new candidates or a reset
    // change the member during an await.
    const QList<rtc::IceCandidate> held = std::exchange(pendingCandidates_, {});
    QPointer<WebRtcHost> self(this);
    for (const rtc::IceCandidate& candidate : held) {
        if (!self || !pc_)
            co_return;
        try {
            auto adding = pc_->addCandidate(candidate);
            co_await adding;
        } catch (const std::exception&) {
            // A held candidate the engine rejects is skipped; the others may still work.
        }
    }
}

QCoro::Task<> WebRtcHost::resetSession()
{
    // The connection leaves at once, so none of its late events reaches the session
    // controller while it closes; its end is announced here instead.
    auto pc = std::exchange(pc_, nullptr);
    // Done before the await, so candidates that arrive while the old connection closes are kept
    // for the next one.
    forgetSession();
    if (!pc)
        co_return;
    pc->disconnect(this);
    QPointer<WebRtcHost> self(this);
    std::exception_ptr failure;
    try {
        auto closing = pc->close();
        co_await closing;
    } catch (...) {
        // Kept for later, so that the end of the connection is announced even when closing failed.
        failure = std::current_exception();
    }
    // A connection that fails to close is gone all the same. Once disposed, the disposal
    // has announced the end already.
    if (self && !disposed_)
        emit stateChanged(PeerConnectionState::closed);
    if (failure)
        std::rethrow_exception(failure);
}

void WebRtcHost::forgetSession()
{
    pendingCandidates_.clear();
    remoteDescriptionSet_ = false;
    lastOfferSdp_.reset();
    lastOfferAtUs_.reset();
}

void WebRtcHost::dispose()
{
    if (disposed_)
        return;
    // Set before anything else, so a nested call returns at once and suspended coroutines stop
    // when they resume.
    disposed_ = true;
    try {
        signaling_.send({{protocol::field::type, protocol::type::bye}});
    } catch (const std::exception&) {
        // Saying goodbye is a courtesy; disposal goes on regardless.
    }
    // Remembered because pc_ is empty by the time the signals go out. They come last, so listeners
    // find the session already cleared; without a connection, only the stream change is announced.
    const bool hadConnection = pc_ != nullptr;
    if (pc_) {
        pc_->disconnect(this);
        closeDetached(std::exchange(pc_, nullptr));
    }
    remoteStream_.reset();
    forgetSession();
    if (hadConnection)
        emit stateChanged(PeerConnectionState::closed);
    emit remoteStreamChanged(nullptr);
}

void WebRtcHost::onLocalCandidate(const rtc::IceCandidate& candidate)
{
    if (!candidate.candidate)
        return;
    // An absent sdpMid or index is sent as an explicit null, which parseCandidate() reads back as
    // absent.
    QJsonObject body {
        {protocol::field::candidate, *candidate.candidate},
        {QStringLiteral("sdpMid"), optionalToJson(candidate.sdpMid)},
        {QStringLiteral("sdpMLineIndex"),
            candidate.sdpMLineIndex ? QJsonValue(*candidate.sdpMLineIndex) : QJsonValue(QJsonValue::Null)},
    };
    signaling_.send({{protocol::field::type, protocol::type::ice}, {protocol::field::candidate, body}});
}

void WebRtcHost::publishRemoteStream(std::shared_ptr<rtc::MediaStream> stream)
{
    if (!stream || disposed_)
        return;
    // The phone's sound is never played on the host.
    for (const auto& track : stream->audioTracks())
        track->setEnabled(false);
    // Announced even if it is the same stream as before: streamAdded and trackAdded can both lead
    // here for one stream.
    remoteStream_ = stream;
    emit remoteStreamChanged(stream);
}

QCoro::Task<> WebRtcHost::onTrack(rtc::MediaStreamList streams, std::shared_ptr<rtc::MediaStreamTrack> track)
{
    if (disposed_)
        co_return;
    if (!streams.isEmpty()) {
        publishRemoteStream(streams.first());
        co_return;
    }
    // Only video is collected from tracks that come without a stream.
    if (!track || track->kind() != QLatin1String("video"))
        co_return;
    QPointer<WebRtcHost> self(this);
    // The stream outlives resetSession(), so a track from a new connection can join the one made
    // earlier.
    if (!remoteStream_) {
        auto creating = engine_->createLocalMediaStream(kRemoteStreamLabel);
        auto created = co_await creating;
        if (!self || disposed_)
            co_return;
        // Another track may have created the stream while this one waited.
        if (!remoteStream_)
            remoteStream_ = std::move(created);
    }
    // A phone that reconnects may bring the same track id on its new connection: the
    // new track takes the place of the old one, whose connection is gone.
    for (const auto& existing : remoteStream_->tracks())
        if (existing != track && existing->id() == track->id())
            remoteStream_->removeTrack(existing);
    if (!remoteStream_->tracks().contains(track))
        remoteStream_->addTrack(track);
    emit remoteStreamChanged(remoteStream_);
}

}  // namespace vorka

#pragma once

#include "core/turn_queue.h"
#include "link/answerer.h"
#include "link/message_sink.h"
#include "link/rtc/peer_connection.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace vorka {

// The host's answering side of the phone's WebRTC session. Owns at most one peer
// connection, answers the phone's offers one at a time, trades ICE candidates through
// the signalling channel and publishes the phone's stream and the connection state.
class WebRtcHost : public Answerer {
    Q_OBJECT
public:
    // Microseconds on a monotonic clock; tests replace it.
    using Clock = std::function<qint64()>;
    static constexpr qint64 kDuplicateOfferWindowUs = 2'000'000;
    static inline const QString kRemoteStreamLabel = QStringLiteral("vorka_remote");

    WebRtcHost(MessageSink& signaling, std::shared_ptr<rtc::Engine> engine, rtc::RtcConfiguration configuration,
        QObject* parent = nullptr);
    ~WebRtcHost() override;

    void setClock(Clock clock) { clock_ = std::move(clock); }

    QCoro::Task<> handleOffer(QString sdp) override;
    QCoro::Task<> handleIce(QJsonObject candidate) override;
    QCoro::Task<> resetSession() override;
    void dispose() override;

    // Reads an "ice" message's candidate; throws for a member of the wrong type.
    static rtc::IceCandidate parseCandidate(const QJsonObject& candidate);

private:
    QCoro::Task<> handleOfferSerial(QString sdp);
    bool isDuplicateRecentOffer(const QString& sdp) const;
    QCoro::Task<> ensurePc();
    QCoro::Task<> flushPendingCandidates();
    void forgetSession();

    void onLocalCandidate(const rtc::IceCandidate& candidate);
    void publishRemoteStream(std::shared_ptr<rtc::MediaStream> stream);
    QCoro::Task<> onTrack(rtc::MediaStreamList streams, std::shared_ptr<rtc::MediaStreamTrack> track);

    MessageSink& signaling_;
    std::shared_ptr<rtc::Engine> engine_;
    const rtc::RtcConfiguration configuration_;
    Clock clock_;

    std::shared_ptr<rtc::PeerConnection> pc_;
    std::shared_ptr<rtc::MediaStream> remoteStream_;
    QList<rtc::IceCandidate> pendingCandidates_;
    bool remoteDescriptionSet_ = false;
    std::optional<QString> lastOfferSdp_;
    std::optional<qint64> lastOfferAtUs_;
    TurnQueue offerTurns_;
    bool disposed_ = false;
};

}  // namespace vorka

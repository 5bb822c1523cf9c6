#pragma once

#include "link/answerer.h"
#include "link/rtc/media_stream.h"
#include "link/rtc/rtc_types.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>

#include <memory>

namespace vorka::rtc {

using MediaStreamList = QList<std::shared_ptr<MediaStream>>;

// One WebRTC peer connection of an engine. Methods are called on the UI thread and its
// signals are emitted there; failures are thrown as std::exception with a readable text.
class PeerConnection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PeerConnection() override = default;

    virtual QCoro::Task<> setRemoteDescription(SessionDescription description) = 0;
    virtual QCoro::Task<SessionDescription> createAnswer(QVariantMap constraints) = 0;
    virtual QCoro::Task<> setLocalDescription(SessionDescription description) = 0;
    virtual QCoro::Task<> addCandidate(IceCandidate candidate) = 0;
    // Ends the connection; no signal is emitted afterwards. The object may be destroyed
    // as soon as the returned task has finished.
    virtual QCoro::Task<> close() = 0;

signals:
    // A local candidate gathered by the engine (its line may be absent at the end).
    void iceCandidate(const vorka::rtc::IceCandidate& candidate);
    void streamAdded(std::shared_ptr<vorka::rtc::MediaStream> stream);
    // A remote track, with the streams the remote side put it in (possibly none).
    void trackAdded(vorka::rtc::MediaStreamList streams, std::shared_ptr<vorka::rtc::MediaStreamTrack> track);
    void connectionStateChanged(vorka::PeerConnectionState state);
};

// A WebRTC engine: makes peer connections and local streams. UI thread.
class Engine {
public:
    virtual ~Engine() = default;

    virtual QCoro::Task<std::shared_ptr<PeerConnection>> createPeerConnection(
        RtcConfiguration configuration, RtcConstraints constraints)
        = 0;
    virtual QCoro::Task<std::shared_ptr<MediaStream>> createLocalMediaStream(QString label) = 0;
};

}  // namespace vorka::rtc

#pragma once

#include "link/message_sink.h"
#include "link/video_renderer.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>

namespace vorka {

// The WebRTC engine's peer-connection states, forwarded unchanged.
enum class PeerConnectionState { fresh, connecting, connected, disconnected, failed, closed };

// The WebRTC answering side as the session controller sees it. All methods are
// called on the UI thread, one at a time (the incoming messages are handled in order).
// Failures are thrown as std::exception whose what() is the text shown to the user.
class Answerer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Answerer() override = default;

    virtual QCoro::Task<> handleOffer(QString sdp) = 0;
    // The "candidate" member of an "ice" message, copied into a string-keyed map.
    virtual QCoro::Task<> handleIce(QJsonObject candidate) = 0;
    // Closes the peer connection, if any, and reports it closed.
    virtual QCoro::Task<> resetSession() = 0;
    // Sends "bye", closes the peer connection (reported closed) and publishes a null stream once.
    virtual void dispose() = 0;

signals:
    // The phone's remote stream, or nullptr when it is gone.
    void remoteStreamChanged(std::shared_ptr<VideoSource> stream);
    void stateChanged(PeerConnectionState state);
};

// Builds the answerer for a freshly opened signalling channel.
using AnswererFactory = std::function<std::unique_ptr<Answerer>(MessageSink& signaling)>;

}  // namespace vorka

Q_DECLARE_METATYPE(vorka::PeerConnectionState)

#pragma once

#include "link/rtc/peer_connection.h"

#include <QHash>
#include <QStringList>

#include <coroutine>
#include <memory>
#include <vector>

namespace vorka::rtc {

class FakeEngine;

// A peer connection that records every call in its engine's log and lets a test raise
// its events. Every operation completes on a later turn of the event loop, like a real
// engine's; an operation named in FakeEngine::failures throws that text instead.
class FakePeerConnection : public PeerConnection {
    Q_OBJECT
public:
    FakePeerConnection(FakeEngine& engine, int number);

    QCoro::Task<> setRemoteDescription(SessionDescription description) override;
    QCoro::Task<SessionDescription> createAnswer(QVariantMap constraints) override;
    QCoro::Task<> setLocalDescription(SessionDescription description) override;
    QCoro::Task<> addCandidate(IceCandidate candidate) override;
    QCoro::Task<> close() override;

    bool isClosed() const { return closed_; }
    QList<IceCandidate> addedCandidates() const { return added_; }
    QString remoteSdp() const { return remoteSdp_; }

    // Test side: raise the engine's events.
    void raiseIceCandidate(const IceCandidate& candidate) { emit iceCandidate(candidate); }
    void raiseStream(std::shared_ptr<MediaStream> stream) { emit streamAdded(std::move(stream)); }
    void raiseTrack(MediaStreamList streams, std::shared_ptr<MediaStreamTrack> track)
    {
        emit trackAdded(std::move(streams), std::move(track));
    }
    void raiseState(PeerConnectionState state) { emit connectionStateChanged(state); }

private:
    QCoro::Task<> step(QString operation);

    FakeEngine& engine_;
    const int number_;
    bool closed_ = false;
    QString remoteSdp_;
    QList<IceCandidate> added_;
};

// The engine the unit tests drive. Not thread-safe; UI thread only.
class FakeEngine : public Engine {
public:
    QCoro::Task<std::shared_ptr<PeerConnection>> createPeerConnection(
        RtcConfiguration configuration, RtcConstraints constraints) override;
    QCoro::Task<std::shared_ptr<MediaStream>> createLocalMediaStream(QString label) override;

    // Every call, in order, as "pc<N>.<operation>" or "<operation>".
    QStringList log;
    // Operation name ("createPeerConnection", "setRemoteDescription", "addCandidate", ...) to error text.
    QHash<QString, QString> failures;
    // An operation name whose calls wait until release() is called.
    QString held;
    void release();

    std::vector<std::shared_ptr<FakePeerConnection>> connections;
    QList<std::shared_ptr<MediaStream>> localStreams;
    RtcConfiguration lastConfiguration;
    RtcConstraints lastConstraints;

    FakePeerConnection* latest() const { return connections.empty() ? nullptr : connections.back().get(); }
    // A plain track as an engine would report it.
    static std::shared_ptr<BasicTrack> makeTrack(const QString& id, const QString& kind);

    QCoro::Task<> step(QString entry, QString operation);

private:
    std::vector<std::coroutine_handle<>> waiting_;
};

}  // namespace vorka::rtc

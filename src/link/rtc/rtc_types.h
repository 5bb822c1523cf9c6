#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vorka {
struct Settings;
}

namespace vorka::rtc {

// One entry of the ICE server list handed to a peer connection.
struct IceServer {
    QString urls;
    QString username;
    QString credential;

    bool operator==(const IceServer&) const = default;
};

// The peer-connection configuration, kept as data so that every engine translates
// the same list and tests can check it.
struct RtcConfiguration {
    QList<IceServer> iceServers;
    QString sdpSemantics = QStringLiteral("unified-plan");
    QString iceTransportPolicy = QStringLiteral("all");

    // Public STUN, the server's STUN, then the server's TURN over UDP and over TCP.
    static RtcConfiguration fromSettings(const Settings& settings);
    // The configuration with each TURN user name and credential replaced by a pair derived
    // from them that expires at expiresAtSecs (Unix time): the configured credential is the
    // secret the TURN server shares (coturn's use-auth-secret), so it never travels itself.
    RtcConfiguration withTimeLimitedTurn(qint64 expiresAtSecs) const;
    // The configuration as the map form engines that take maps expect ("iceServers", ...).
    QVariantMap toMap() const;
};

// The constraints map handed to the engine next to the configuration.
struct RtcConstraints {
    QVariantMap mandatory;
    QVariantList optional;

    // "mandatory": {}, "optional": [{"DtlsSrtpKeyAgreement": true}].
    static RtcConstraints standard();
    QVariantMap toMap() const;
};

// A remote or local ICE candidate; any member may be absent.
struct IceCandidate {
    std::optional<QString> candidate;
    std::optional<QString> sdpMid;
    std::optional<int> sdpMLineIndex;

    bool operator==(const IceCandidate&) const = default;
};

struct SessionDescription {
    QString sdp;
    QString type;
};

}  // namespace vorka::rtc

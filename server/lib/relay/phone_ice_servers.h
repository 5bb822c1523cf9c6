#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QStringList>

#include <functional>

namespace vorka::server {

struct PhoneIceServerOptions {
    QStringList stunUrls;   // "stun:HOST:PORT", given to phones as they are
    QStringList turnUrls;   // "turn:HOST:PORT?transport=udp|tcp", "turns:HOST:PORT?transport=tcp"
    QByteArray turnSecret;  // the TURN server's shared secret (coturn's static-auth-secret)
    qint64 turnLifetimeSecs = 24 * 60 * 60;
    std::function<qint64()> nowSecs;  // Unix time; tests may replace it
};

// The ICE servers a phone's page is given when it joins a session: the STUN servers, and the
// TURN servers with a user name and password that expire after a while and are the phone's
// own (see turnCredentialFor). The secret they come from never leaves this server.
class PhoneIceServers {
public:
    static constexpr qint64 kMinLifetimeSecs = 60;
    static constexpr qint64 kMaxLifetimeSecs = 7 * 24 * 60 * 60;

    explicit PhoneIceServers(PhoneIceServerOptions options = {});

    bool isEmpty() const { return options_.stunUrls.isEmpty() && options_.turnUrls.isEmpty(); }
    // In the form of RTCConfiguration.iceServers; a fresh credential on each call.
    QJsonArray forNewPhone() const;

    // Empty when the options can serve phones; otherwise what is wrong with them.
    static QString problemWith(const PhoneIceServerOptions& options);

private:
    PhoneIceServerOptions options_;
};

}  // namespace vorka::server

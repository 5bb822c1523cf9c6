#pragma once

#include "relay/host_claim.h"
#include "relay/join_rate_limiter.h"
#include "relay/phone_ice_servers.h"
#include "relay/relay_channel.h"
#include "relay/session_registry.h"
#include "ws/websocket_connection.h"

#include <QHash>
#include <QObject>

#include <functional>

class QTcpSocket;

namespace vorka::server {

struct RelayLimits {
    WebSocketMessageLimits messages;
    WebSocketTimeouts timeouts;
    int roleTimeoutMs = 60 * 1000;  // a connection without a role is closed after this long
    // Wrong pairing codes (see JoinRateLimiter for how the three limits meet).
    JoinRateLimiter::Limits wrongCodes;
    // Claims of a code that nobody holds (a restarted relay cannot check them), and claims
    // with a wrong secret.
    JoinRateLimiter::Limits unprovenClaims;
};

// The signalling relay: hosts ask for a pairing code, one phone joins with it, and the
// session's messages are forwarded verbatim between the two.
class RelayServer : public QObject {
    Q_OBJECT
public:
    // Told when a connection takes a role (host or phone) and when it loses it again.
    using RoleObserver = std::function<void(QTcpSocket* socket, bool hasRole)>;

    explicit RelayServer(RelayLimits limits = {}, JoinRateLimiter::Clock clock = {}, QObject* parent = nullptr);
    ~RelayServer() override;

    // Takes a TCP connection whose WebSocket handshake has just been answered, from client.
    void takeConnection(QTcpSocket* socket, const QHostAddress& client);
    // Takes a client on any transport; the relay owns it from now on.
    void adopt(RelayChannel* connection);
    qsizetype sessionCount() const { return sessions_.size(); }
    qsizetype connectionCount() const { return clients_.size(); }
    // What all connections hold of messages still being received.
    qsizetype bufferedMessageBytes() const;
    void setRoleObserver(RoleObserver observer) { roleObserver_ = std::move(observer); }
    // Development only: a phone's join with the code "auto" takes the newest session that has
    // no phone yet, so a demo can pair a simulated phone without anyone typing the code.
    void setDevAutoJoin(bool enabled) { devAutoJoin_ = enabled; }
    // What a phone's "joined" carries for its peer connection (nothing when empty).
    void setPhoneIceServers(PhoneIceServers servers) { phoneIceServers_ = std::move(servers); }

private:
    enum class Role { idle, host, phone };
    struct Client {
        Role role = Role::idle;
        QString code;  // the session this host owns or this phone joined
        QTcpSocket* socket = nullptr;
        QTimer* roleDeadline = nullptr;
    };
    using Connection = RelayChannel;

    void onText(Connection* connection, const QByteArray& text);
    void onDisconnected(Connection* connection);
    void hostCreate(Connection* connection, Client& client, const QJsonObject& message);
    // Gives a host the code it proves it held (or, on a relay that does not know the code,
    // one nobody holds); the session, if still open, moves to the new connection with its
    // phone. Nothing when the claim is refused: the host then gets a new code.
    std::optional<QString> reclaim(Connection* connection, const HostClaim& claim);
    void join(Connection* connection, Client& client, const QJsonObject& message);
    // Joins the newest waiting session; "unknown_code" when none waits, not counted as a wrong
    // code because the simulated phone keeps retrying until a host appears.
    void autoJoin(Connection* connection, Client& client);
    void attachPhone(Connection* connection, Client& client, Session& session, const QString& code);
    void relayFromHost(Connection* connection, const Client& client, const QString& type, const QByteArray& text);
    void relayFromPhone(Connection* connection, const Client& client, const QString& type, const QByteArray& text);
    // Ends a host's session: its phone (if any) gets "bye" and the code is freed.
    void endSession(const QString& code);
    void setRole(Client& client, Role role, const QString& code = {});
    static void sendType(Connection* connection, const QString& type);
    static void sendError(Connection* connection, const QString& reason);

    RelayLimits limits_;
    SessionRegistry sessions_;
    JoinRateLimiter joinLimiter_;
    JoinRateLimiter claimLimiter_;
    QHash<Connection*, Client> clients_;
    RoleObserver roleObserver_;
    bool devAutoJoin_ = false;
    PhoneIceServers phoneIceServers_;
};

}  // namespace vorka::server

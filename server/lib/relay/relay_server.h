#pragma once

#include "relay/join_rate_limiter.h"
#include "relay/session_registry.h"

#include <QHash>
#include <QObject>
#include <QWebSocketServer>

class QTcpSocket;
class QWebSocket;

namespace vorka::server {

struct RelayLimits {
    qsizetype maxMessageBytes = 256 * 1024;    // larger messages get an error, connection kept
    qsizetype hardMessageBytes = 1024 * 1024;  // larger ones are not even buffered: Qt closes (1009)
    int maxWrongCodes = 10;
    qint64 wrongCodeWindowMs = 60 * 1000;
};

// The signalling relay: hosts ask for a pairing code, one phone joins with it, and the
// session's messages are forwarded verbatim between the two.
class RelayServer : public QObject {
    Q_OBJECT
public:
    explicit RelayServer(RelayLimits limits = {}, JoinRateLimiter::Clock clock = {}, QObject* parent = nullptr);
    ~RelayServer() override;

    // Takes a TCP connection whose WebSocket handshake has not been read yet.
    void takeConnection(QTcpSocket* socket);
    qsizetype sessionCount() const { return sessions_.size(); }
    // Development only: a phone's join with the code "auto" takes the newest session that has
    // no phone yet, so a demo can pair a simulated phone without anyone typing the code.
    void setDevAutoJoin(bool enabled) { devAutoJoin_ = enabled; }

private:
    enum class Role { idle, host, phone };
    struct Client {
        Role role = Role::idle;
        QString code;  // the session this host owns or this phone joined
    };

    void acceptPending();
    void onText(QWebSocket* socket, const QString& text);
    void onDisconnected(QWebSocket* socket);
    void hostCreate(QWebSocket* socket, Client& client);
    void join(QWebSocket* socket, Client& client, const QJsonObject& message);
    // Joins the newest waiting session; "unknown_code" when none waits, not counted as a wrong
    // code because the simulated phone keeps retrying until a host appears.
    void autoJoin(QWebSocket* socket, Client& client);
    void attachPhone(QWebSocket* socket, Client& client, Session& session, const QString& code);
    void relayFromHost(QWebSocket* socket, const Client& client, const QString& type, const QString& text);
    void relayFromPhone(QWebSocket* socket, const Client& client, const QString& type, const QString& text);
    // Ends a host's session: its phone (if any) gets "bye" and the code is freed.
    void endSession(const QString& code);
    static void sendType(QWebSocket* socket, const QString& type);
    static void sendError(QWebSocket* socket, const QString& reason);

    RelayLimits limits_;
    QWebSocketServer webSockets_;
    SessionRegistry sessions_;
    JoinRateLimiter joinLimiter_;
    QHash<QWebSocket*, Client> clients_;
    bool devAutoJoin_ = false;
};

}  // namespace vorka::server

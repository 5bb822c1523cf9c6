#include "relay/relay_server.h"

#include "relay/relay_frame.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>

namespace vorka::server {

namespace {

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

}  // namespace

RelayServer::RelayServer(RelayLimits limits, JoinRateLimiter::Clock clock, QObject* parent)
    : QObject(parent)
    , limits_(limits)
    , webSockets_(QStringLiteral("vorka-server"), QWebSocketServer::NonSecureMode)
    , joinLimiter_(limits.maxWrongCodes, limits.wrongCodeWindowMs, std::move(clock))
{
    connect(&webSockets_, &QWebSocketServer::newConnection, this, &RelayServer::acceptPending);
}

RelayServer::~RelayServer()
{
    // Sockets close while we are half destroyed; their signals must not reach us any more.
    for (QWebSocket* socket : clients_.keys())
        disconnect(socket, nullptr, this, nullptr);
}

void RelayServer::takeConnection(QTcpSocket* socket)
{
    socket->setParent(this);
    webSockets_.handleConnection(socket);
}

void RelayServer::acceptPending()
{
    while (QWebSocket* socket = webSockets_.nextPendingConnection()) {
        socket->setParent(this);
        socket->setMaxAllowedIncomingMessageSize(quint64(limits_.hardMessageBytes));
        socket->setMaxAllowedIncomingFrameSize(quint64(limits_.hardMessageBytes));
        clients_.insert(socket, Client {});
        connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& message) { onText(socket, message); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
            [socket](const QByteArray&) { sendError(socket, text(relay_error::binaryFrame)); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
    }
}

void RelayServer::onText(QWebSocket* socket, const QString& message)
{
    const auto it = clients_.find(socket);
    if (it == clients_.end())
        return;
    const RelayFrame frame = parseRelayFrame(message, limits_.maxMessageBytes);
    if (!frame.isValid()) {
        sendError(socket, frame.error);
        return;
    }
    Client& client = *it;
    if (frame.type == QLatin1String("host_create")) {
        hostCreate(socket, client);
    } else if (frame.type == QLatin1String("join")) {
        join(socket, client, frame.message);
    } else if (frame.type == QLatin1String("offer") || frame.type == QLatin1String("answer")
        || frame.type == QLatin1String("ice") || frame.type == QLatin1String("bye")) {
        if (client.role == Role::host)
            relayFromHost(socket, client, frame.type, message);
        else if (client.role == Role::phone)
            relayFromPhone(socket, client, frame.type, message);
        else
            sendError(socket, text(relay_error::outOfPlace));
    } else {
        sendError(socket, text(relay_error::unknownType));
    }
}

void RelayServer::hostCreate(QWebSocket* socket, Client& client)
{
    if (client.role == Role::phone) {
        sendError(socket, text(relay_error::outOfPlace));
        return;
    }
    if (client.role == Role::host)
        endSession(client.code);
    client = Client {};
    const auto code = sessions_.create(socket);
    if (!code) {
        sendError(socket, text(relay_error::serverBusy));
        return;
    }
    client.role = Role::host;
    client.code = *code;
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(
        QJsonObject {{QStringLiteral("type"), QStringLiteral("hosted")},
            {QStringLiteral("code"), *code}}).toJson(QJsonDocument::Compact)));
}

void RelayServer::join(QWebSocket* socket, Client& client, const QJsonObject& message)
{
    if (client.role != Role::idle) {
        sendError(socket, text(relay_error::outOfPlace));
        return;
    }
    const QHostAddress address = socket->peerAddress();
    // Checked before the code, so a blocked address learns nothing about which codes exist.
    if (joinLimiter_.isBlocked(address)) {
        sendError(socket, text(relay_error::rateLimited));
        return;
    }
    const QJsonValue code = message.value(QLatin1String("code"));
    if (devAutoJoin_ && code.toString() == QLatin1String("auto")) {
        autoJoin(socket, client);
        return;
    }
    Session* session = code.isString() ? sessions_.find(code.toString()) : nullptr;
    if (!session) {
        joinLimiter_.recordFailure(address);
        sendError(socket, text(relay_error::unknownCode));
        return;
    }
    if (session->phone) {
        sendError(socket, text(relay_error::sessionFull));
        return;
    }
    attachPhone(socket, client, *session, code.toString());
}

void RelayServer::autoJoin(QWebSocket* socket, Client& client)
{
    const std::optional<QString> code = sessions_.newestWithoutPhone();
    Session* session = code ? sessions_.find(*code) : nullptr;
    if (!session) {
        sendError(socket, text(relay_error::unknownCode));
        return;
    }
    attachPhone(socket, client, *session, *code);
}

void RelayServer::attachPhone(QWebSocket* socket, Client& client, Session& session, const QString& code)
{
    session.phone = socket;
    client.role = Role::phone;
    client.code = code;
    sendType(socket, QStringLiteral("joined"));
    sendType(session.host, QStringLiteral("peer_joined"));
}

void RelayServer::relayFromHost(QWebSocket* socket, const Client& client, const QString& type, const QString& message)
{
    if (type == QLatin1String("offer")) {
        sendError(socket, text(relay_error::outOfPlace));
        return;
    }
    // With no phone joined the message is dropped without an error: candidates and farewells
    // still in flight when a phone leaves are a normal race, and the host hears "peer_left".
    const Session* session = sessions_.find(client.code);
    if (session && session->phone)
        session->phone->sendTextMessage(message);
}

void RelayServer::relayFromPhone(QWebSocket* socket, const Client& client, const QString& type, const QString& message)
{
    if (type == QLatin1String("answer")) {
        sendError(socket, text(relay_error::outOfPlace));
        return;
    }
    if (const Session* session = sessions_.find(client.code))
        session->host->sendTextMessage(message);
}

void RelayServer::onDisconnected(QWebSocket* socket)
{
    const auto it = clients_.find(socket);
    if (it != clients_.end()) {
        const Client client = *it;
        clients_.erase(it);
        if (client.role == Role::host) {
            endSession(client.code);
        } else if (client.role == Role::phone) {
            if (Session* session = sessions_.find(client.code)) {
                session->phone = nullptr;
                sendType(session->host, QStringLiteral("peer_left"));
            }
        }
    }
    socket->deleteLater();
}

void RelayServer::endSession(const QString& code)
{
    Session* session = sessions_.find(code);
    if (!session)
        return;
    if (QWebSocket* phone = session->phone) {
        const auto phoneClient = clients_.find(phone);
        if (phoneClient != clients_.end())
            *phoneClient = Client {};
        sendType(phone, QStringLiteral("bye"));
    }
    sessions_.remove(code);
}

void RelayServer::sendType(QWebSocket* socket, const QString& type)
{
    socket->sendTextMessage(
        QString::fromUtf8(QJsonDocument(QJsonObject {{QStringLiteral("type"), type}}).toJson(QJsonDocument::Compact)));
}

void RelayServer::sendError(QWebSocket* socket, const QString& reason)
{
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(
        QJsonObject {{QStringLiteral("type"), QStringLiteral("error")},
            {QStringLiteral("reason"), reason}}).toJson(QJsonDocument::Compact)));
}

}  // namespace vorka::server

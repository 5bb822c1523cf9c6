/*
 * Accepts WebSocket clients on loopback and keeps their sockets in order of connection. A text
 * frame from any of them becomes a JSON object that is stored in received before messageReceived
 * is emitted, so a slot already finds it there. Sends go to the newest client and do nothing when
 * there is none.
 */
#include "support/relay_stub.h"

#include "support/free_port.h"

#include <QJsonDocument>

namespace vorka::test {

RelayStub::RelayStub()
    : server_(QStringLiteral("relay-stub"), QWebSocketServer::NonSecureMode)
{
    connect(&server_, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* socket = server_.nextPendingConnection()) {
            clients_.push_back(socket);
            connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
                // Text that is not a JSON object becomes an empty object and is still recorded.
                const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
                received.append(message);
                emit messageReceived(message);
            });
            emit clientConnected();
        }
    });
}

bool RelayStub::listen()
{
    // Picked once and kept: a listen() after stopListening() asks for the same port, so url() does
    // not change.
    if (port_ == 0)
        port_ = freeTcpPort();
    return server_.listen(QHostAddress::LocalHost, quint16(port_));
}

void RelayStub::stopListening()
{
    server_.close();
}

QString RelayStub::url() const
{
    return QStringLiteral("ws://127.0.0.1:%1/ws").arg(port_);
}

void RelayStub::sendText(const QString& text)
{
    if (auto* client = lastClient())
        client->sendTextMessage(text);
}

void RelayStub::sendJson(const QJsonObject& message)
{
    sendText(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void RelayStub::sendBinary(const QByteArray& data)
{
    if (auto* client = lastClient())
        client->sendBinaryMessage(data);
}

void RelayStub::dropClients()
{
    for (QWebSocket* client : clients_) {
        client->close();
        client->deleteLater();
    }
    clients_.clear();
}

}  // namespace vorka::test

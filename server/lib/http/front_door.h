#pragma once

#include "http/http_connection.h"
#include "http/http_message.h"
#include "net/connection_gate.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <functional>

namespace vorka::server {

// The one listening port: WebSocket upgrades on /ws go to the relay, every other request is
// read completely (within limits) and answered by the HTTP handler. Every connection passes
// the gate first.
class FrontDoor : public QObject {
    Q_OBJECT
public:
    using UpgradeHandler = std::function<void(QTcpSocket*)>;
    using RequestHandler = std::function<HttpResponse(const HttpRequest&)>;

    FrontDoor(UpgradeHandler onUpgrade, RequestHandler onRequest, HttpLimits limits = {},
        ConnectionLimits connectionLimits = {}, QObject* parent = nullptr);

    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return server_.errorString(); }
    QHostAddress serverAddress() const { return server_.serverAddress(); }
    quint16 serverPort() const { return server_.serverPort(); }
    ConnectionGate& gate() { return gate_; }
    const ConnectionGate& gate() const { return gate_; }

private:
    void acceptPending();
    void onAcceptError(QAbstractSocket::SocketError error);

    UpgradeHandler onUpgrade_;
    RequestHandler onRequest_;
    HttpLimits limits_;
    ConnectionGate gate_;
    QTcpServer server_;
    // When accept fails (no descriptor left), the listening socket stays readable: accepting
    // pauses for a moment instead of failing in a tight loop, and the oldest unsettled
    // connections make room for those waiting.
    QTimer acceptPause_;
};

}  // namespace vorka::server

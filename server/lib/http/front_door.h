#pragma once

#include "http/http_connection.h"
#include "http/http_message.h"
#include "net/connection_gate.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <memory>

class QSslConfiguration;

namespace vorka::server {

// The listening ports: WebSocket upgrades on /ws go to the relay, every other request is
// read completely (within limits) and answered by the HTTP handler. Every connection passes
// the gate first. Besides the plain port there may be a TLS port (for phone browsers, which
// give the camera only to secure pages); its connections take the same paths once encrypted.
class FrontDoor : public QObject {
    Q_OBJECT
public:
    using UpgradeHandler = std::function<void(QTcpSocket*)>;
    using RequestHandler = std::function<HttpResponse(const HttpRequest&)>;

    FrontDoor(UpgradeHandler onUpgrade, RequestHandler onRequest, HttpLimits limits = {},
        ConnectionLimits connectionLimits = {}, QObject* parent = nullptr);
    ~FrontDoor() override;

    // Takes the connections that open a relay event stream (GET /relay/events).
    void setEventStreamHandler(UpgradeHandler onEventStream) { onEventStream_ = std::move(onEventStream); }
    bool listen(const QHostAddress& address, quint16 port);
    bool listenTls(const QHostAddress& address, quint16 port, const QSslConfiguration& configuration);
    QString errorString() const { return error_; }
    QHostAddress serverAddress() const { return server_.serverAddress(); }
    quint16 serverPort() const { return server_.serverPort(); }
    quint16 tlsPort() const { return tlsServer_ ? tlsServer_->serverPort() : 0; }
    ConnectionGate& gate() { return gate_; }
    const ConnectionGate& gate() const { return gate_; }

private:
    void watch(QTcpServer& server);
    void acceptPending(QTcpServer& server);
    void onAcceptError();
    void serve(QTcpSocket* socket);

    UpgradeHandler onUpgrade_;
    UpgradeHandler onEventStream_;
    RequestHandler onRequest_;
    HttpLimits limits_;
    ConnectionGate gate_;
    QTcpServer server_;
    std::unique_ptr<QTcpServer> tlsServer_;
    QString error_;
    // When accept fails (no descriptor left), the listening socket stays readable: accepting
    // pauses for a moment instead of failing in a tight loop, and the oldest unsettled
    // connections make room for those waiting.
    QTimer acceptPause_;
};

}  // namespace vorka::server

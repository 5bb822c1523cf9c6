#pragma once

#include "http/http_connection.h"
#include "http/http_message.h"
#include "net/connection_gate.h"
#include "net/trusted_proxies.h"

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace vorka::server {

// The listening ports: WebSocket upgrades on /ws go to the relay, every other request is
// read completely (within limits) and answered by the HTTP handler. Every connection passes
// the gate first. The main port is plain or TLS (a public relay); besides it there may be a
// second TLS port (for phone browsers on the local network, which give the camera only to
// secure pages). Encrypted connections take the same paths once their handshake is done.
class FrontDoor : public QObject {
    Q_OBJECT
public:
    // Takes over a connection; client is who it comes from (see TrustedProxies).
    using UpgradeHandler = std::function<void(QTcpSocket*, const QHostAddress& client)>;
    using RequestHandler = std::function<HttpResponse(const HttpRequest&)>;

    FrontDoor(UpgradeHandler onUpgrade, RequestHandler onRequest, HttpLimits limits = {},
        ConnectionLimits connectionLimits = {}, QObject* parent = nullptr);
    ~FrontDoor() override;

    // Takes the connections that open a relay event stream (GET /relay/events).
    void setEventStreamHandler(UpgradeHandler onEventStream) { onEventStream_ = std::move(onEventStream); }
    // The proxies whose X-Forwarded-For names the client; set before listening.
    void setTrustedProxies(const TrustedProxies& proxies);
    // The main port, plain or, given a configuration, TLS.
    bool listen(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls = {});
    // A second port with TLS, for phone browsers on the local network.
    bool listenTls(const QHostAddress& address, quint16 port, const QSslConfiguration& configuration);
    QString errorString() const { return error_; }
    QHostAddress serverAddress() const { return server_ ? server_->serverAddress() : QHostAddress(); }
    quint16 serverPort() const { return server_ ? server_->serverPort() : 0; }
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
    TrustedProxies proxies_;
    std::unique_ptr<QTcpServer> server_;
    std::unique_ptr<QTcpServer> tlsServer_;
    QString error_;
    // When accept fails (no descriptor left), the listening socket stays readable: accepting
    // pauses for a moment instead of failing in a tight loop, and the oldest unsettled
    // connections make room for those waiting.
    QTimer acceptPause_;
};

}  // namespace vorka::server

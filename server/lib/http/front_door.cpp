#include "http/front_door.h"

#include "tls/tls_tcp_server.h"

#include <QSslSocket>
#include <QTcpSocket>

namespace vorka::server {

namespace {

// Qt's default of 50 waiting connections resets valid clients during a burst; the system
// still caps this at its own maximum (somaxconn on Linux).
constexpr int listenBacklog = 1024;
constexpr int acceptPauseMs = 100;
// Unsettled connections closed each time accept finds no descriptor, so waiting clients get in.
constexpr int roomMadeOnResourceError = 4;

}  // namespace

FrontDoor::FrontDoor(UpgradeHandler onUpgrade, RequestHandler onRequest, HttpLimits limits,
    ConnectionLimits connectionLimits, QObject* parent)
    : QObject(parent)
    , onUpgrade_(std::move(onUpgrade))
    , onRequest_(std::move(onRequest))
    , limits_(limits)
    , gate_(connectionLimits)
{
    acceptPause_.setSingleShot(true);
    acceptPause_.setInterval(acceptPauseMs);
    connect(&acceptPause_, &QTimer::timeout, this, [this] {
        if (server_)
            server_->resumeAccepting();
        if (tlsServer_)
            tlsServer_->resumeAccepting();
    });
}

FrontDoor::~FrontDoor() = default;

void FrontDoor::watch(QTcpServer& server)
{
    server.setListenBacklogSize(listenBacklog);
    connect(&server, &QTcpServer::newConnection, this, [this, &server] { acceptPending(server); });
    connect(&server, &QTcpServer::acceptError, this, &FrontDoor::onAcceptError);
}

void FrontDoor::setTrustedProxies(const TrustedProxies& proxies)
{
    proxies_ = proxies;
    gate_.setTrustedProxies(proxies);
}

bool FrontDoor::listen(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls)
{
    if (tls && !QSslSocket::supportsSsl()) {
        error_ = QStringLiteral("this system has no TLS library for Qt");
        return false;
    }
    if (tls)
        server_ = std::make_unique<TlsTcpServer>(*tls);
    else
        server_ = std::make_unique<QTcpServer>();
    watch(*server_);
    if (server_->listen(address, port))
        return true;
    error_ = server_->errorString();
    server_.reset();
    return false;
}

bool FrontDoor::listenTls(const QHostAddress& address, quint16 port, const QSslConfiguration& configuration)
{
    if (!QSslSocket::supportsSsl()) {
        error_ = QStringLiteral("this system has no TLS library for Qt");
        return false;
    }
    tlsServer_ = std::make_unique<TlsTcpServer>(configuration);
    watch(*tlsServer_);
    if (tlsServer_->listen(address, port))
        return true;
    error_ = tlsServer_->errorString();
    tlsServer_.reset();
    return false;
}

void FrontDoor::onAcceptError()
{
    // Qt has paused accepting and would never resume. Out of descriptors is the usual cause
    // (reported as a resource error); any other failure is retried the same way.
    if (server_)
        server_->pauseAccepting();
    if (tlsServer_)
        tlsServer_->pauseAccepting();
    gate_.makeRoom(roomMadeOnResourceError);
    acceptPause_.start();
}

void FrontDoor::acceptPending(QTcpServer& server)
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        if (!gate_.admit(socket)) {
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        if (auto* tlsSocket = qobject_cast<QSslSocket*>(socket)) {
            // A handshake that fails (plain HTTP on this port, a client that refuses the
            // certificate) ends the connection; the request deadline covers a stalled one.
            connect(
                tlsSocket, &QAbstractSocket::errorOccurred, tlsSocket, [tlsSocket](QAbstractSocket::SocketError error) {
                    if (error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInternalError)
                        tlsSocket->abort();
                });
            // A client that never finishes the handshake is dropped when a request would time out:
            // closing politely would wait for a handshake that never comes.
            QTimer::singleShot(limits_.requestTimeoutMs, tlsSocket, [tlsSocket] {
                if (!tlsSocket->isEncrypted())
                    tlsSocket->abort();
            });
            tlsSocket->startServerEncryption();
        }
        serve(socket);
    }
}

void FrontDoor::serve(QTcpSocket* socket)
{
    auto* connection = new HttpConnection(socket, limits_);
    connect(
        connection, &HttpConnection::webSocketUpgrade, this, [this](QTcpSocket* upgraded, const HttpRequestHead& head) {
            upgraded->setParent(nullptr);
            const QHostAddress client = proxies_.clientAddress(upgraded->peerAddress(), head);
            if (!gate_.forClient(upgraded, client)) {
                upgraded->abort();
                upgraded->deleteLater();
                return;
            }
            onUpgrade_(upgraded, client);
        });
    connect(connection, &HttpConnection::eventStreamRequested, this,
        [this](QTcpSocket* stream, const HttpRequestHead& head) {
            stream->setParent(nullptr);
            const QHostAddress client = proxies_.clientAddress(stream->peerAddress(), head);
            if (onEventStream_ && gate_.forClient(stream, client)) {
                onEventStream_(stream, client);
            } else {
                stream->abort();
                stream->deleteLater();
            }
        });
    connect(connection, &HttpConnection::requestReady, connection,
        [this, connection](const HttpRequest& request) { connection->respond(onRequest_(request)); });
}

}  // namespace vorka::server

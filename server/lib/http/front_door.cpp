#include "http/front_door.h"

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
    server_.setListenBacklogSize(listenBacklog);
    connect(&server_, &QTcpServer::newConnection, this, &FrontDoor::acceptPending);
    connect(&server_, &QTcpServer::acceptError, this, &FrontDoor::onAcceptError);
    acceptPause_.setSingleShot(true);
    acceptPause_.setInterval(acceptPauseMs);
    connect(&acceptPause_, &QTimer::timeout, &server_, &QTcpServer::resumeAccepting);
}

bool FrontDoor::listen(const QHostAddress& address, quint16 port)
{
    return server_.listen(address, port);
}

void FrontDoor::onAcceptError(QAbstractSocket::SocketError error)
{
    // Qt has paused accepting and would never resume. Out of descriptors is the usual cause
    // (reported as a resource error); any other failure is retried the same way.
    Q_UNUSED(error);
    server_.pauseAccepting();
    gate_.makeRoom(roomMadeOnResourceError);
    acceptPause_.start();
}

void FrontDoor::acceptPending()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (!gate_.admit(socket)) {
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        auto* connection = new HttpConnection(socket, limits_);
        connect(connection, &HttpConnection::webSocketUpgrade, this, [this](QTcpSocket* upgraded) {
            upgraded->setParent(nullptr);
            onUpgrade_(upgraded);
        });
        connect(connection, &HttpConnection::requestReady, connection,
            [this, connection](const HttpRequest& request) { connection->respond(onRequest_(request)); });
    }
}

}  // namespace vorka::server

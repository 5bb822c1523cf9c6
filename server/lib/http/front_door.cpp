#include "http/front_door.h"

#include <QTcpSocket>

namespace vorka::server {

FrontDoor::FrontDoor(UpgradeHandler onUpgrade, RequestHandler onRequest, HttpLimits limits, QObject* parent)
    : QObject(parent)
    , onUpgrade_(std::move(onUpgrade))
    , onRequest_(std::move(onRequest))
    , limits_(limits)
{
    connect(&server_, &QTcpServer::newConnection, this, &FrontDoor::acceptPending);
}

bool FrontDoor::listen(const QHostAddress& address, quint16 port)
{
    return server_.listen(address, port);
}

void FrontDoor::acceptPending()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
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

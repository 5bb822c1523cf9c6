/*
 * Wraps an accepted descriptor in a QSslSocket and queues it, still unencrypted, as a pending
 * connection.
 */
#include "tls/tls_tcp_server.h"

#include <QSslSocket>

namespace vorka::server {

TlsTcpServer::TlsTcpServer(QSslConfiguration configuration, QObject* parent)
    : QTcpServer(parent)
    , configuration_(std::move(configuration))
{
}

void TlsTcpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Set before the socket is handed out, so the taker's handshake finds the certificate and key.
    socket->setSslConfiguration(configuration_);
    addPendingConnection(socket);
}

}  // namespace vorka::server

#pragma once

#include <QSslConfiguration>
#include <QTcpServer>

namespace vorka::server {

// A listening socket whose connections are QSslSockets with the server's certificate, handed
// out before their handshake so the connection gate counts them from the first byte. The
// taker starts the handshake (startServerEncryption) once it has admitted the connection.
class TlsTcpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit TlsTcpServer(QSslConfiguration configuration, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslConfiguration configuration_;
};

}  // namespace vorka::server

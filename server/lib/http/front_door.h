#pragma once

#include "http/http_connection.h"
#include "http/http_message.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <functional>

namespace vorka::server {

// The one listening port: WebSocket upgrades on /ws go to the relay, every other request is
// read completely (within limits) and answered by the HTTP handler.
class FrontDoor : public QObject {
    Q_OBJECT
public:
    using UpgradeHandler = std::function<void(QTcpSocket*)>;
    using RequestHandler = std::function<HttpResponse(const HttpRequest&)>;

    FrontDoor(UpgradeHandler onUpgrade, RequestHandler onRequest, HttpLimits limits = {}, QObject* parent = nullptr);

    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return server_.errorString(); }
    QHostAddress serverAddress() const { return server_.serverAddress(); }
    quint16 serverPort() const { return server_.serverPort(); }

private:
    void acceptPending();

    UpgradeHandler onUpgrade_;
    RequestHandler onRequest_;
    HttpLimits limits_;
    QTcpServer server_;
};

}  // namespace vorka::server

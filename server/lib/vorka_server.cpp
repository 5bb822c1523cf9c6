#include "vorka_server.h"

namespace vorka::server {

VorkaServer::VorkaServer(ServerOptions options, QObject* parent)
    : QObject(parent)
    , feedbackStore_(options.feedbackFile)
    , feedback_(feedbackStore_)
    , relay_(options.relayLimits, std::move(options.clock))
    , frontDoor_([this](QTcpSocket* socket) { relay_.takeConnection(socket); },
          [this](const HttpRequest& request) { return route(request); }, options.httpLimits)
{
    relay_.setDevAutoJoin(options.devAutoJoin);
}

bool VorkaServer::start(const QHostAddress& address, quint16 port)
{
    if (!feedbackStore_.prepare(&error_))
        return false;
    if (!frontDoor_.listen(address, port)) {
        error_ = frontDoor_.errorString();
        return false;
    }
    return true;
}

HttpResponse VorkaServer::route(const HttpRequest& request)
{
    if (request.head.path == "/feedback")
        return feedback_.handle(request);
    if (request.head.path == "/ws") {
        HttpResponse response = HttpResponse::error(426, QStringLiteral("/ws takes WebSocket connections only"));
        response.extraHeaders.append(qMakePair(QByteArray("Upgrade"), QByteArray("websocket")));
        return response;
    }
    return HttpResponse::error(404, QStringLiteral("no such path"));
}

}  // namespace vorka::server

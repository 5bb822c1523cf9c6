#include "vorka_server.h"

#include "net/descriptor_limit.h"

namespace vorka::server {

namespace {

// Descriptors kept free for the process itself: standard streams, the listening socket, the
// event loop's own, the feedback file, and the connection being refused.
constexpr long reservedDescriptors = 32;
constexpr int descriptorWatchMs = 1000;

// The event loop polls a socket once for reading and once more while it has output waiting,
// and poll() fails outright when asked for more entries than the descriptor limit: so each
// connection is counted twice.
ConnectionLimits fittedToDescriptors(ConnectionLimits limits)
{
    if (const long available = openDescriptorLimit(); available > 0)
        limits.maxConnections = int(qBound(1L, (available - reservedDescriptors) / 2, long(limits.maxConnections)));
    return limits;
}

}  // namespace

VorkaServer::VorkaServer(ServerOptions options, QObject* parent)
    : QObject(parent)
    , feedbackStore_(options.feedbackFile)
    , feedback_(feedbackStore_)
    , relay_(options.relayLimits, std::move(options.clock))
    , frontDoor_([this](QTcpSocket* socket) { relay_.takeConnection(socket); },
          [this](const HttpRequest& request) { return route(request); }, options.httpLimits,
          fittedToDescriptors(options.connectionLimits))
    , configuredLimits_(options.connectionLimits)
{
    relay_.setDevAutoJoin(options.devAutoJoin);
    relay_.setRoleObserver([this](QTcpSocket* socket, bool hasRole) { frontDoor_.gate().setSettled(socket, hasRole); });
    descriptorWatch_.setInterval(descriptorWatchMs);
    connect(&descriptorWatch_, &QTimer::timeout, this, &VorkaServer::followDescriptorLimit);
    descriptorWatch_.start();
}

void VorkaServer::followDescriptorLimit()
{
    const int fitted = fittedToDescriptors(configuredLimits_).maxConnections;
    if (fitted != frontDoor_.gate().limits().maxConnections)
        frontDoor_.gate().setMaxConnections(fitted);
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

bool VorkaServer::startTls(const QHostAddress& address, quint16 port, const QSslConfiguration& configuration)
{
    if (frontDoor_.listenTls(address, port, configuration))
        return true;
    error_ = frontDoor_.errorString();
    return false;
}

HttpResponse VorkaServer::route(const HttpRequest& request)
{
    if (auto page = phonePage_.handle(request))
        return *page;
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

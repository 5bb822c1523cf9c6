#include "vorka_server.h"

#include "net/descriptor_limit.h"
#include "relay/relay_paths.h"

#include <QSslSocket>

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

// The event-stream transport keeps the relay's limits for unread output and closing.
EventStreamLimits eventStreamLimits(const RelayLimits& relay)
{
    EventStreamLimits limits;
    limits.maxUnsentBytes = relay.messages.maxUnsentBytes;
    limits.closeMs = relay.timeouts.closeMs;
    return limits;
}

// A posted relay message may be as large as a WebSocket one.
HttpLimits withRelayMessages(HttpLimits limits, const RelayLimits& relay)
{
    limits.maxRelayMessageBytes = relay.messages.maxMessageBytes;
    return limits;
}

}  // namespace

VorkaServer::VorkaServer(ServerOptions options, QObject* parent)
    : QObject(parent)
    , feedbackStore_(options.feedbackFile)
    , feedback_(feedbackStore_)
    , relay_(options.relayLimits, std::move(options.clock))
    , eventStreams_(eventStreamLimits(options.relayLimits), [this](RelayChannel* channel) { relay_.adopt(channel); })
    , frontDoor_(
          [this, refuse = options.testRefuseWebSocket](QTcpSocket* socket, const QHostAddress& client) {
              if (refuse && qobject_cast<QSslSocket*>(socket)) {
                  socket->abort();  // the 101 is still unsent: the client sees the connection fail
                  socket->deleteLater();
                  return;
              }
              relay_.takeConnection(socket, client);
          },
          [this](const HttpRequest& request) { return route(request); },
          withRelayMessages(options.httpLimits, options.relayLimits), fittedToDescriptors(options.connectionLimits))
    , configuredLimits_(options.connectionLimits)
{
    frontDoor_.setEventStreamHandler(
        [this](QTcpSocket* socket, const QHostAddress& client) { eventStreams_.open(socket, client); });
    frontDoor_.setTrustedProxies(options.trustedProxies);
    relay_.setDevAutoJoin(options.devAutoJoin);
    relay_.setPhoneIceServers(PhoneIceServers(std::move(options.phoneIceServers)));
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

bool VorkaServer::start(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls)
{
    if (!feedbackStore_.prepare(&error_))
        return false;
    if (!frontDoor_.listen(address, port, tls)) {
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
    if (request.head.path == relay_path::send)
        return eventStreams_.post(request);
    if (request.head.path == relay_path::events) {
        // What a stream's opening has not taken: another method, or a GET with a body.
        HttpResponse response = HttpResponse::error(405, QStringLiteral("the event stream takes GET without a body"));
        response.extraHeaders.append(qMakePair(QByteArray("Allow"), QByteArray("GET")));
        return response;
    }
    if (request.head.path == relay_path::webSocket) {
        HttpResponse response = HttpResponse::error(426, QStringLiteral("/ws takes WebSocket connections only"));
        response.extraHeaders.append(qMakePair(QByteArray("Upgrade"), QByteArray("websocket")));
        return response;
    }
    return HttpResponse::error(404, QStringLiteral("no such path"));
}

}  // namespace vorka::server

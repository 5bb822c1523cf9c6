#pragma once

#include "http/http_message.h"
#include "sse/event_stream_channel.h"
#include "sse/stream_tokens.h"

#include <QObject>

#include <functional>

namespace vorka::server {

// The relay for clients whose WebSocket cannot open (WebKit refuses wss:// to a self-signed
// certificate the user accepted for the page; some proxies strip Upgrade): GET /relay/events
// opens a client's stream, POST /relay/send with "Authorization: Bearer <token>" carries one
// of its messages. The channels go to the relay like WebSocket connections do.
class EventStreamEndpoint : public QObject {
    Q_OBJECT
public:
    using ChannelHandler = std::function<void(RelayChannel*)>;

    EventStreamEndpoint(EventStreamLimits limits, ChannelHandler onChannel, QObject* parent = nullptr);

    // Takes the connection of a GET /relay/events whose head has been read, from client.
    void open(QTcpSocket* socket, const QHostAddress& client);
    // Answers POST /relay/send: the body goes to the token's client as one message.
    HttpResponse post(const HttpRequest& request);
    qsizetype streamCount() const { return tokens_.size(); }

private:
    EventStreamLimits limits_;
    ChannelHandler onChannel_;
    StreamTokens tokens_;
};

}  // namespace vorka::server

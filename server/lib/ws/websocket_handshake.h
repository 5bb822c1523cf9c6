#pragma once

#include "http/http_message.h"

#include <QByteArray>

namespace vorka::server {

// The server's side of the opening handshake: the "101 Switching Protocols" answer to a valid
// upgrade request, or the HTTP error that refuses it.
struct WebSocketHandshake {
    QByteArray switchingProtocols;  // empty when the request is refused
    HttpResponse refusal;

    bool accepted() const { return !switchingProtocols.isEmpty(); }
};

WebSocketHandshake answerWebSocketHandshake(const HttpRequestHead& head);

}  // namespace vorka::server

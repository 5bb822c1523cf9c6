/*
 * Checks an upgrade request step by step and builds either the complete 101 response or an HTTP
 * error. The first check that fails decides the status.
 */
#include "ws/websocket_handshake.h"

#include <QCryptographicHash>

namespace vorka::server {

namespace {

WebSocketHandshake refuse(int status, const QString& reason)
{
    return WebSocketHandshake {{}, HttpResponse::error(status, reason)};
}

}  // namespace

WebSocketHandshake answerWebSocketHandshake(const HttpRequestHead& head)
{
    if (head.version != "HTTP/1.1" || !head.isWebSocketUpgrade())
        return refuse(400, QStringLiteral("not a WebSocket upgrade"));
    // The 426 answer names the version the server speaks, so the client can try again with it.
    if (head.header("sec-websocket-version").trimmed() != "13") {
        WebSocketHandshake answer = refuse(426, QStringLiteral("WebSocket version 13 required"));
        answer.refusal.extraHeaders.append(qMakePair(QByteArray("Sec-WebSocket-Version"), QByteArray("13")));
        return answer;
    }
    const QByteArray key = head.header("sec-websocket-key").trimmed();
    // Strict decoding matters, since by default Qt skips characters outside the alphabet. A valid
    // key is 24 characters that decode to 16 bytes.
    const auto decoded = QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 16)
        return refuse(400, QStringLiteral("invalid Sec-WebSocket-Key"));
    // The hash covers the key as text, not its decoded bytes.
    const QByteArray accept
        = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
    return WebSocketHandshake {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Accept: "
            + accept + "\r\n\r\n",
        {}};
}

}  // namespace vorka::server

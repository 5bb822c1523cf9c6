#pragma once

#include "relay/relay_channel.h"

#include <QTimer>

namespace vorka::server {

struct EventStreamLimits {
    // Output waiting for a client that does not read; a message beyond it ends the stream.
    qsizetype maxUnsentBytes = 4 * 1024 * 1024;
    int keepAliveMs = 15000;  // a comment line this often keeps proxies from closing a quiet stream
    int closeMs = 2000;       // how long a closing stream may take to send what is still queued
};

// A relay client without WebSocket: the server's messages go down a Server-Sent Events stream
// (the response to GET /relay/events, open as long as the client stays), the client's come as
// one POST each and are handed in with deliver(). The stream's first event carries the token
// that binds those POSTs to this client. The stream is never resumed: when its connection ends,
// the client is gone, exactly as when a WebSocket closes.
class EventStreamChannel : public RelayChannel {
    Q_OBJECT
public:
    EventStreamChannel(
        QTcpSocket* socket, const QHostAddress& client, EventStreamLimits limits, QObject* parent = nullptr);
    ~EventStreamChannel() override;

    // Answers the request with the stream's head and the token event.
    void start(QByteArrayView token);

    void sendText(QByteArrayView utf8) override;
    void close(quint16 code, const QString& reason = {}) override;
    QTcpSocket* socket() const override { return socket_; }
    qsizetype bufferedBytes() const override { return 0; }  // posted messages arrive whole
    void flush() override;

    // A message the client posted.
    void deliver(const QByteArray& utf8);
    bool isClosing() const { return closing_; }

private:
    void queue(const QByteArray& event);
    void onReadyRead();

    QTcpSocket* socket_;
    EventStreamLimits limits_;
    QTimer keepAlive_;
    QTimer closeDeadline_;
    qint64 ignoredBytes_ = 0;
    bool closing_ = false;
};

// One message as a Server-Sent Event: a "data:" line per line of the text, then a blank line.
// JSON holds line breaks only as whitespace between tokens; a client rejoins the lines with LF.
QByteArray serverSentEvent(QByteArrayView utf8, QByteArrayView eventName = {});

}  // namespace vorka::server

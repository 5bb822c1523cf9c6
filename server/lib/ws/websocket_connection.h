#pragma once

#include "relay/relay_channel.h"
#include "ws/websocket_frame_reader.h"

#include <QHostAddress>
#include <QTimer>

class QTcpSocket;

namespace vorka::server {

struct WebSocketTimeouts {
    int messageMs = 10000;  // a started frame or message must be complete by then
    int closeMs = 2000;     // after our close frame, how long the client may take to answer
};

// One WebSocket connection on the server side, after the opening handshake. Text arrives as
// the UTF-8 the client sent and leaves unchanged. A client that breaks the protocol, sends a
// message too big to take, or trickles a message slower than the time limit gets a close frame
// with the fitting code; its remaining input is read and dropped until it answers, so the close
// frame reaches it rather than a connection reset. A client that stops reading while messages
// for it pile up is closed too, so the server never holds more than a bounded backlog for it.
class WebSocketConnection : public RelayChannel {
    Q_OBJECT
public:
    WebSocketConnection(QTcpSocket* socket, const QHostAddress& client, WebSocketMessageLimits limits,
        WebSocketTimeouts timeouts, QObject* parent = nullptr);
    ~WebSocketConnection() override;

    void sendText(QByteArrayView utf8) override;
    // Starts the closing handshake; disconnected() follows when the client answers or the time is up.
    void close(quint16 code, const QString& reason = {}) override;
    QTcpSocket* socket() const override { return socket_; }
    qsizetype bufferedBytes() const override { return reader_.bufferedBytes(); }
    void flush() override;

private:
    void onReadyRead();
    void handle(const WebSocketFrameReader::Event& event);
    void writeFrame(quint8 opcode, QByteArrayView payload);

    QTcpSocket* socket_;
    WebSocketFrameReader reader_;
    WebSocketTimeouts timeouts_;
    qsizetype maxUnsentBytes_;
    QTimer messageDeadline_;
    QTimer closeDeadline_;
    quint64 deadlineFor_ = 0;  // the reader's unfinishedSerial() when the deadline started
    bool closing_ = false;
    qint64 drainBudget_ = 0;
};

}  // namespace vorka::server

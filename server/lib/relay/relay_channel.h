#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QTcpSocket;

namespace vorka::server {

// One client of the relay, whatever carries its messages: a WebSocket, or an event stream down
// with a POST per message up. The relay speaks only to this, so both transports share one set
// of sessions, roles, limits and time limits.
class RelayChannel : public QObject {
    Q_OBJECT
public:
    // client: who the channel serves, which is the connection's peer unless a trusted proxy
    // named someone behind it.
    explicit RelayChannel(const QHostAddress& client, QObject* parent = nullptr)
        : QObject(parent)
        , client_(client)
    {
    }

    // Queues one message for the client. A client that leaves too much unread is closed.
    virtual void sendText(QByteArrayView utf8) = 0;
    // Ends the channel; disconnected() follows. The code is a WebSocket close code (RFC 6455).
    virtual void close(quint16 code, const QString& reason = {}) = 0;
    // The client's address, under which its limits count.
    QHostAddress peerAddress() const { return client_; }
    // The TCP connection that holds the channel open, as the connection gate knows it.
    virtual QTcpSocket* socket() const = 0;
    // Bytes held of a message being received.
    virtual qsizetype bufferedBytes() const = 0;
    // Writes what can be written now; for a server that is going away.
    virtual void flush() = 0;

signals:
    void textReceived(const QByteArray& utf8);
    void binaryReceived();
    void tooLargeReceived();
    void disconnected();

private:
    QHostAddress client_;
};

}  // namespace vorka::server

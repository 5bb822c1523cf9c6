#include "sse/event_stream_channel.h"

#include <QTcpSocket>

namespace vorka::server {

namespace {

// A stream's client has nothing to say on it; a little (a stray keep-alive probe) is read and
// dropped, a client that keeps writing is cut off rather than read forever.
constexpr qint64 maxIgnoredBytes = 64 * 1024;

const QByteArray streamHead = "HTTP/1.1 200 OK\r\n"
                              "Content-Type: text/event-stream; charset=utf-8\r\n"
                              "Cache-Control: no-store\r\n"
                              "Connection: close\r\n"
                              "X-Content-Type-Options: nosniff\r\n"
                              "X-Accel-Buffering: no\r\n"
                              "\r\n";

}  // namespace

QByteArray serverSentEvent(QByteArrayView utf8, QByteArrayView eventName)
{
    QByteArray event;
    event.reserve(utf8.size() + 16);
    if (!eventName.isEmpty())
        event += "event: " + eventName.toByteArray() + '\n';
    // CR, LF and CRLF all end a line of an event stream.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= utf8.size(); ++i) {
        if (i < utf8.size() && utf8[i] != '\n' && utf8[i] != '\r')
            continue;
        event += "data: ";
        event += utf8.sliced(start, i - start);
        event += '\n';
        if (i + 1 < utf8.size() && utf8[i] == '\r' && utf8[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    event += '\n';
    return event;
}

EventStreamChannel::EventStreamChannel(
    QTcpSocket* socket, const QHostAddress& client, EventStreamLimits limits, QObject* parent)
    : RelayChannel(client, parent)
    , socket_(socket)
    , limits_(limits)
{
    socket_->setParent(this);
    connect(socket_, &QTcpSocket::readyRead, this, &EventStreamChannel::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &EventStreamChannel::disconnected);
    keepAlive_.setInterval(limits_.keepAliveMs);
    connect(&keepAlive_, &QTimer::timeout, this, [this] { queue(":\n\n"); });
    closeDeadline_.setSingleShot(true);
    connect(&closeDeadline_, &QTimer::timeout, socket_, &QTcpSocket::abort);
    if (socket_->state() != QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(this, &EventStreamChannel::disconnected, Qt::QueuedConnection);
    else if (socket_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &EventStreamChannel::onReadyRead, Qt::QueuedConnection);
}

void EventStreamChannel::start(QByteArrayView token)
{
    if (socket_->state() != QAbstractSocket::ConnectedState)
        return;
    socket_->write(streamHead);
    socket_->write(serverSentEvent(token, "token"));
    keepAlive_.start();
}

EventStreamChannel::~EventStreamChannel()
{
    disconnect(socket_, nullptr, this, nullptr);
}

void EventStreamChannel::sendText(QByteArrayView utf8)
{
    queue(serverSentEvent(utf8));
}

void EventStreamChannel::queue(const QByteArray& event)
{
    if (closing_)
        return;
    if (socket_->bytesToWrite() + event.size() > limits_.maxUnsentBytes) {
        // The client does not read: nothing it would see can say so, so the stream just ends.
        // Later, from the event loop: the relay may be in the middle of its own bookkeeping.
        closing_ = true;
        keepAlive_.stop();
        QMetaObject::invokeMethod(socket_, &QTcpSocket::abort, Qt::QueuedConnection);
        return;
    }
    socket_->write(event);
}

void EventStreamChannel::close(quint16 /*code*/, const QString& /*reason*/)
{
    // An event stream has no closing handshake: what is queued goes out, then the connection
    // ends, and a client that does not take it is cut off after the time limit.
    if (closing_)
        return;
    closing_ = true;
    keepAlive_.stop();
    closeDeadline_.start(limits_.closeMs);
    socket_->disconnectFromHost();
}

void EventStreamChannel::flush()
{
    socket_->flush();
}

void EventStreamChannel::deliver(const QByteArray& utf8)
{
    if (!closing_)
        emit textReceived(utf8);
}

void EventStreamChannel::onReadyRead()
{
    ignoredBytes_ += socket_->skip(socket_->bytesAvailable());
    if (ignoredBytes_ > maxIgnoredBytes)
        socket_->abort();
}

}  // namespace vorka::server

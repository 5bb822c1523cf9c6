/*
 * Runs an open socket through the frame reader: onReadyRead() feeds in whatever arrived, handle()
 * turns each event into a signal, a pong or a step of the closing handshake, and writeFrame()
 * builds the outgoing frames. closing_ is the shared switch: once it is set, sendText() and
 * close() do nothing and incoming messages are dropped. Two single-shot timers bound the waiting,
 * one for an unfinished message and one for the client's answer to close().
 */
#include "ws/websocket_connection.h"

#include <QTcpSocket>
#include <QtEndian>

namespace vorka::server {

namespace {

// What a closing client may still send before we stop reading and reset the connection.
constexpr qint64 maxDrainBytes = 8 * 1024 * 1024;

}  // namespace

WebSocketConnection::WebSocketConnection(QTcpSocket* socket, const QHostAddress& client, WebSocketMessageLimits limits,
    WebSocketTimeouts timeouts, QObject* parent)
    : RelayChannel(client, parent)
    , socket_(socket)
    , reader_(limits)
    , timeouts_(timeouts)
    , maxUnsentBytes_(limits.maxUnsentBytes)
{
    // The connection owns the socket from here on and deletes it as a child.
    socket_->setParent(this);
    messageDeadline_.setSingleShot(true);
    connect(&messageDeadline_, &QTimer::timeout, this,
        [this] { close(close_code::policyViolation, QStringLiteral("message not completed in time")); });
    closeDeadline_.setSingleShot(true);
    connect(&closeDeadline_, &QTimer::timeout, socket_, &QTcpSocket::abort);
    connect(socket_, &QTcpSocket::readyRead, this, &WebSocketConnection::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &WebSocketConnection::disconnected);
    // The socket may have dropped, or received bytes along with the upgrade request, before the
    // connections above existed, and neither signal would come again for that. The calls are
    // queued so that the creator can connect to our signals first.
    if (socket_->state() != QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(this, &WebSocketConnection::disconnected, Qt::QueuedConnection);
    else if (socket_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &WebSocketConnection::onReadyRead, Qt::QueuedConnection);
}

WebSocketConnection::~WebSocketConnection()
{
    // The socket is a child, so it is destroyed by the QObject base after the members here are
    // gone; a signal from it then must not reach this object.
    disconnect(socket_, nullptr, this, nullptr);
}

void WebSocketConnection::sendText(QByteArrayView utf8)
{
    if (closing_)
        return;
    // Counts what the socket still holds plus this text, without its frame header. With the
    // default 4 MiB limit, 3 MiB waiting and a 1 MiB text just pass; one byte more closes the
    // connection.
    if (socket_->bytesToWrite() + utf8.size() > maxUnsentBytes_) {
        close(close_code::policyViolation, QStringLiteral("messages not read"));
        return;
    }
    writeFrame(opcode::text, utf8);
}

void WebSocketConnection::close(quint16 code, const QString& reason)
{
    if (closing_)
        return;
    closing_ = true;
    messageDeadline_.stop();
    QByteArray payload(2, '\0');
    qToBigEndian(code, payload.data());
    // A control frame carries at most 125 bytes, and the code takes two of them.
    payload += reason.toUtf8().left(123);
    writeFrame(opcode::close, payload);
    drainBudget_ = maxDrainBytes;
    closeDeadline_.start(timeouts_.closeMs);
}

void WebSocketConnection::flush()
{
    socket_->flush();
}

void WebSocketConnection::onReadyRead()
{
    const QByteArray bytes = socket_->readAll();
    if (closing_) {
        drainBudget_ -= bytes.size();
        if (drainBudget_ < 0) {
            socket_->abort();
            return;
        }
    }
    const QList<WebSocketFrameReader::Event> events = reader_.feed(bytes);
    for (const WebSocketFrameReader::Event& event : events) {
        handle(event);
        // Handling an event can end the connection; the events after it are then dropped.
        if (socket_->state() != QAbstractSocket::ConnectedState)
            return;
    }
    // The time limit runs from the first byte of the frame or message that is unfinished now.
    if (closing_ || !reader_.midMessage()) {
        messageDeadline_.stop();
    } else if (!messageDeadline_.isActive() || reader_.unfinishedSerial() != deadlineFor_) {
        // Restarted only when the serial shows that something else is unfinished now. More bytes,
        // or pings between the fragments of one message, leave the serial and so the deadline as
        // they are.
        messageDeadline_.start(timeouts_.messageMs);
        deadlineFor_ = reader_.unfinishedSerial();
    }
}

void WebSocketConnection::handle(const WebSocketFrameReader::Event& event)
{
    using Kind = WebSocketFrameReader::Event::Kind;
    switch (event.kind) {
    case Kind::close:
        if (!closing_) {
            // Echo the client's code, as the closing handshake asks, then end the connection.
            closing_ = true;
            QByteArray payload;
            if (event.code != close_code::noStatus) {
                payload.resize(2);
                qToBigEndian(event.code, payload.data());
            }
            writeFrame(opcode::close, payload);
        }
        // Qt sends the bytes still waiting before it closes, so the echoed close frame goes out
        // first.
        socket_->disconnectFromHost();
        return;
    case Kind::failure:
        close(event.code, event.reason);
        return;
    default:
        break;
    }
    // While closing, only the client's close frame still matters; even pings go unanswered.
    if (closing_)
        return;
    switch (event.kind) {
    case Kind::text:
        emit textReceived(event.payload);
        break;
    case Kind::binary:
        emit binaryReceived();
        break;
    case Kind::tooLarge:
        emit tooLargeReceived();
        break;
    case Kind::ping:
        writeFrame(opcode::pong, event.payload);
        break;
    default:
        break;
    }
}

void WebSocketConnection::writeFrame(quint8 opcode, QByteArrayView payload)
{
    QByteArray frame;
    frame.reserve(payload.size() + 10);
    // The top bit marks a final frame, since each message leaves whole in one frame: text starts
    // with 0x81.
    frame += char(0x80 | opcode);
    // The length takes the shortest of three forms: 125 is the byte itself, 300 is 126 followed by
    // 01 2C, and 65536 is 127 followed by eight bytes.
    if (payload.size() < 126) {
        frame += char(payload.size());
    } else if (payload.size() <= 0xFFFF) {
        frame += char(126);
        frame.resize(4);
        qToBigEndian(quint16(payload.size()), frame.data() + 2);
    } else {
        frame += char(127);
        frame.resize(10);
        qToBigEndian(quint64(payload.size()), frame.data() + 2);
    }
    frame += payload;
    socket_->write(frame);
}

}  // namespace vorka::server

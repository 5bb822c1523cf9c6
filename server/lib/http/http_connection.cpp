/*
 * Drives one accepted socket through its phases: head, body, answered, or handed over to another
 * owner. onReadyRead() sends new bytes to the step for the current phase. readHead() routes on
 * path and method, readBody() feeds the body reader and emits the finished request, and respond()
 * writes the answer. A single timer bounds both the wait for the request and the draining after an
 * answer.
 */
#include "http/http_connection.h"

#include "relay/relay_paths.h"
#include "ws/websocket_handshake.h"

#include <QTcpSocket>

namespace vorka::server {

namespace {

// After an early answer (for example 413) the client may still be sending; reading a bounded
// remainder before closing keeps the kernel from resetting the connection under the answer.
constexpr qint64 maxDrainBytes = 1024 * 1024;
constexpr int drainTimeoutMs = 2000;

}  // namespace

// The socket is the parent, so this object dies with it, and the socket deletes itself on
// disconnect. That holds until handOver() undoes both ties.
HttpConnection::HttpConnection(QTcpSocket* socket, HttpLimits limits)
    : QObject(socket)
    , socket_(socket)
    , limits_(limits)
{
    connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (phase_ == Phase::answered)
            socket_->disconnectFromHost();
        else
            answerAndClose(HttpResponse::error(408, QStringLiteral("request not completed in time")));
    });
    deadline_.start(limits_.requestTimeoutMs);
    // Bytes that came before the connect above raise no new signal. The call is queued so that the
    // creator can connect to this object's signals first.
    if (socket_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::onReadyRead, Qt::QueuedConnection);
}

void HttpConnection::onReadyRead()
{
    switch (phase_) {
    case Phase::handedOver:
        // A read queued before the upgrade: the socket belongs to the relay now (and may be gone).
        break;
    case Phase::head:
        readHead();
        break;
    case Phase::body:
        readBody();
        break;
    case Phase::answered:
        finishAfterAnswer();
        break;
    }
}

void HttpConnection::readHead()
{
    // Peeking leaves the bytes in the socket until the head is complete and its route is known.
    // The extra 4 make room for the blank line after a head of exactly the maximum size.
    const QByteArray peeked = socket_->peek(limits_.maxHeadBytes + 4);
    const qsizetype end = peeked.indexOf("\r\n\r\n");
    if (end < 0) {
        if (peeked.size() >= limits_.maxHeadBytes)
            answerAndClose(HttpResponse::error(431, QStringLiteral("request head too large")));
        return;
    }
    const auto head = parseRequestHead(peeked.left(end));
    if (!head) {
        answerAndClose(HttpResponse::error(400, QStringLiteral("malformed request")));
        return;
    }
    head_ = *head;
    if (head_.path == relay_path::webSocket && head_.isWebSocketUpgrade()) {
        const WebSocketHandshake handshake = answerWebSocketHandshake(head_);
        if (!handshake.accepted()) {
            answerAndClose(handshake.refusal);
            return;
        }
        // The head must be taken out before the new owner sees the socket, while bytes after it,
        // such as an early WebSocket frame, stay there to be read. This object is only scheduled
        // for deletion, so the emit below still has valid members.
        handOver(end + 4);
        socket_->write(handshake.switchingProtocols);
        emit webSocketUpgrade(socket_, head_);
        return;
    }
    // With a limit of 0 the reader is complete at once only when no body is declared. A GET that
    // announces one is treated as an ordinary request.
    if (head_.path == relay_path::events && head_.method == "GET"
        && HttpBodyReader(head_, 0).state() == HttpBodyReader::State::complete) {
        handOver(end + 4);
        emit eventStreamRequested(socket_, head_);
        return;
    }
    socket_->read(end + 4);
    bodyReader_.emplace(head_, head_.path == relay_path::send ? limits_.maxRelayMessageBytes : limits_.maxBodyBytes);
    phase_ = Phase::body;
    // The client is invited to send only if the head was acceptable; a body declared too large
    // gets its 413 without this invitation.
    if (bodyReader_->state() == HttpBodyReader::State::needMore && head_.header("expect").toLower() == "100-continue")
        socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
    // Called even if nothing followed the head: append() then returns the state the constructor
    // settled, so empty and refused bodies are dealt with here.
    readBody();
}

void HttpConnection::handOver(qsizetype headBytes)
{
    socket_->read(headBytes);
    phase_ = Phase::handedOver;
    deadline_.stop();
    disconnect(socket_, nullptr, this, nullptr);
    // From here the new owner decides how long the socket lives. Clearing the parent likewise
    // keeps the socket's end from deleting this object ahead of its own deleteLater().
    disconnect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
    setParent(nullptr);
    deleteLater();
}

void HttpConnection::readBody()
{
    const auto state = bodyReader_->append(socket_->readAll());
    if (state == HttpBodyReader::State::failed) {
        respond(HttpResponse::error(bodyReader_->failureStatus(), bodyReader_->failureReason()));
    } else if (state == HttpBodyReader::State::complete) {
        phase_ = Phase::answered;  // until the handler answers, further bytes are drained
        emit requestReady(HttpRequest {head_, bodyReader_->body()});
    }
}

void HttpConnection::respond(const HttpResponse& response)
{
    // True only when the whole body was read; then nothing is left to drain and the connection can
    // close right after the answer.
    const bool heardOut = bodyReader_ && bodyReader_->state() == HttpBodyReader::State::complete;
    phase_ = Phase::answered;
    socket_->write(response.serialize());
    if (heardOut || !bodyReader_) {
        drainBudget_ = 0;
        socket_->disconnectFromHost();
        return;
    }
    const qint64 declared = bodyReader_->unreadDeclaredBytes();
    // A declared length of 100000 over a limit of 65536 gives a budget of 100000; a far larger one
    // is cut to 1 MiB. Chunked bodies declare nothing and get the full 1 MiB.
    drainBudget_ = declared > 0 ? qMin(declared, maxDrainBytes) : maxDrainBytes;
    finishAfterAnswer();
}

void HttpConnection::answerAndClose(const HttpResponse& response)
{
    // For requests not worth hearing out: malformed, oversized heads, or too slow to arrive.
    phase_ = Phase::answered;
    socket_->write(response.serialize());
    socket_->disconnectFromHost();
}

void HttpConnection::finishAfterAnswer()
{
    // Restarted on each read, so the timeout limits silence from the client; the total is limited
    // by the budget.
    deadline_.start(drainTimeoutMs);
    const QByteArray discarded = socket_->read(drainBudget_);
    drainBudget_ -= discarded.size();
    if (drainBudget_ <= 0)
        socket_->disconnectFromHost();
}

}  // namespace vorka::server

#pragma once

#include "http/http_message.h"

#include <QByteArray>
#include <QString>

namespace vorka::server {

// Collects a request body framed by Content-Length or chunked transfer coding, refusing a body
// larger than maxBytes before it is buffered. The limit counts the body, not the chunk framing.
class HttpBodyReader {
public:
    enum class State { needMore, complete, failed };

    HttpBodyReader(const HttpRequestHead& head, qsizetype maxBytes);

    // Feeds bytes that follow the head; returns the state after them.
    State append(const QByteArray& bytes);
    State state() const { return state_; }
    const QByteArray& body() const { return body_; }
    int failureStatus() const { return failureStatus_; }
    const QString& failureReason() const { return failureReason_; }
    // Bytes the client announced but we did not take (only for length-framed bodies).
    qint64 unreadDeclaredBytes() const { return remaining_; }

private:
    enum class Framing { none, length, chunked };
    enum class ChunkStage { sizeLine, data, dataEnd, trailer };

    State fail(int status, const QString& reason);
    State decodeChunks();

    qsizetype maxBytes_;
    Framing framing_ = Framing::none;
    State state_ = State::needMore;
    qint64 remaining_ = 0;
    ChunkStage chunkStage_ = ChunkStage::sizeLine;
    qint64 chunkRemaining_ = 0;
    qsizetype trailerBytes_ = 0;
    QByteArray raw_;  // chunked bytes not decoded yet (at most one line)
    QByteArray body_;
    int failureStatus_ = 0;
    QString failureReason_;
};

}  // namespace vorka::server

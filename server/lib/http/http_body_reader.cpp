#include "http/http_body_reader.h"

namespace vorka::server {

namespace {

// Chunk framing adds a few bytes per chunk; allow generous overhead before giving up.
constexpr qsizetype chunkOverheadAllowance = 16 * 1024;

}  // namespace

HttpBodyReader::HttpBodyReader(const HttpRequestHead& head, qsizetype maxBytes)
    : maxBytes_(maxBytes)
{
    const bool hasLength = head.hasHeader("content-length");
    const QByteArray coding = head.header("transfer-encoding").trimmed().toLower();
    if (head.hasHeader("transfer-encoding")) {
        if (hasLength) {
            fail(400, QStringLiteral("both Content-Length and Transfer-Encoding given"));
        } else if (coding != "chunked") {
            fail(501, QStringLiteral("unsupported transfer coding"));
        } else {
            framing_ = Framing::chunked;
        }
        return;
    }
    if (!hasLength) {
        state_ = State::complete;
        return;
    }
    const QByteArray lengthText = head.header("content-length");
    bool ok = false;
    const qint64 length = lengthText.toLongLong(&ok);
    if (!ok || length < 0 || lengthText.startsWith('+') || lengthText.startsWith('-')) {
        fail(400, QStringLiteral("invalid Content-Length"));
        return;
    }
    remaining_ = length;
    if (length > maxBytes_) {
        fail(413, QStringLiteral("body larger than %1 bytes").arg(maxBytes_));
        return;
    }
    framing_ = Framing::length;
    state_ = length == 0 ? State::complete : State::needMore;
}

HttpBodyReader::State HttpBodyReader::append(const QByteArray& bytes)
{
    if (state_ != State::needMore || bytes.isEmpty())
        return state_;
    if (framing_ == Framing::length) {
        // Anything past the declared length would be a pipelined request; we answer one per connection.
        const QByteArray taken = bytes.left(remaining_);
        body_ += taken;
        remaining_ -= taken.size();
        if (remaining_ == 0)
            state_ = State::complete;
        return state_;
    }
    raw_ += bytes;
    if (raw_.size() > maxBytes_ + chunkOverheadAllowance)
        return fail(413, QStringLiteral("body larger than %1 bytes").arg(maxBytes_));
    return decodeChunks();
}

HttpBodyReader::State HttpBodyReader::fail(int status, const QString& reason)
{
    state_ = State::failed;
    failureStatus_ = status;
    failureReason_ = reason;
    return state_;
}

HttpBodyReader::State HttpBodyReader::decodeChunks()
{
    // Decodes from the start each time: bodies are small and bounded, so simplicity wins.
    QByteArray decoded;
    qsizetype pos = 0;
    while (true) {
        const qsizetype lineEnd = raw_.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return state_;
        QByteArray sizeText = raw_.mid(pos, lineEnd - pos);
        const qsizetype extension = sizeText.indexOf(';');
        if (extension >= 0)
            sizeText.truncate(extension);
        sizeText = sizeText.trimmed();
        bool ok = false;
        const qint64 size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0 || sizeText.isEmpty())
            return fail(400, QStringLiteral("invalid chunk size"));
        if (decoded.size() + size > maxBytes_)
            return fail(413, QStringLiteral("body larger than %1 bytes").arg(maxBytes_));
        pos = lineEnd + 2;
        if (size == 0) {
            // Trailer section: header lines until an empty line.
            while (true) {
                const qsizetype trailerEnd = raw_.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return state_;
                const bool empty = trailerEnd == pos;
                pos = trailerEnd + 2;
                if (empty) {
                    body_ = decoded;
                    state_ = State::complete;
                    return state_;
                }
            }
        }
        if (raw_.size() < pos + size + 2)
            return state_;
        decoded += raw_.mid(pos, size);
        if (raw_.mid(pos + size, 2) != "\r\n")
            return fail(400, QStringLiteral("malformed chunk"));
        pos += size + 2;
    }
}

}  // namespace vorka::server

/*
 * Decodes an HTTP request body step by step as its bytes arrive. The constructor picks the framing
 * from the head and may already settle the state: complete without a body, failed on contradictory
 * or oversized headers. Otherwise append() is called with each batch of bytes and either counts
 * down the declared length or passes them to decodeChunks(). Once the state is complete or failed,
 * it no longer changes and further bytes are ignored.
 */
#include "http/http_body_reader.h"

namespace vorka::server {

namespace {

// A chunk-size line (with any extensions) or a trailer line longer than this is refused.
constexpr qsizetype maxChunkLineBytes = 4096;
constexpr qsizetype maxTrailerBytes = 16 * 1024;

}  // namespace

HttpBodyReader::HttpBodyReader(const HttpRequestHead& head, qsizetype maxBytes)
    : maxBytes_(maxBytes)
{
    const bool hasLength = head.hasHeader("content-length");
    for (const auto& [name, value] : head.headers) {
        // header() returns the first match, so each repeat is compared with that one: 5 and 5
        // pass, 5 and 6 are refused because the end of the body would be ambiguous.
        if (name == "content-length" && value != head.header("content-length")) {
            fail(400, QStringLiteral("conflicting Content-Length headers"));
            return;
        }
    }
    const QByteArray coding = head.header("transfer-encoding").trimmed().toLower();
    if (head.hasHeader("transfer-encoding")) {
        if (hasLength) {
            fail(400, QStringLiteral("both Content-Length and Transfer-Encoding given"));
        } else if (coding != "chunked") {
            // Only the single coding chunked is understood; a list such as "gzip, chunked" also
            // ends here.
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
    // toLongLong() accepts a sign, but a length is digits only, so "+5" and "-0" are caught by
    // looking at the text.
    if (!ok || length < 0 || lengthText.startsWith('+') || lengthText.startsWith('-')) {
        fail(400, QStringLiteral("invalid Content-Length"));
        return;
    }
    // Set before the limit check on purpose: after a 413, unreadDeclaredBytes() must still tell
    // the connection how much the client may go on sending.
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
    return decodeChunks();
}

HttpBodyReader::State HttpBodyReader::fail(int status, const QString& reason)
{
    state_ = State::failed;
    failureStatus_ = status;
    failureReason_ = reason;
    return state_;
}

// Runs the chunk stages until the bytes run out or the body ends. For "3\r\nabc\r\n0\r\n\r\n" the
// size line sets chunkRemaining_ to 3, data takes abc, dataEnd takes the line break, size 0 moves
// on to the trailer, and the empty line there completes the body.
HttpBodyReader::State HttpBodyReader::decodeChunks()
{
    // Decodes what has arrived, keeping only an unfinished line for the next bytes.
    qsizetype pos = 0;
    // Each return goes through here so that consumed bytes leave raw_ exactly once. pos is
    // captured by reference and so has its latest value.
    auto finish = [this, &pos](State state) {
        raw_.remove(0, pos);
        return state;
    };
    while (state_ == State::needMore) {
        if (chunkStage_ == ChunkStage::data) {
            // A chunk may span several reads: what is there is taken, and chunkRemaining_ carries
            // the rest over to the next call.
            const qsizetype take = qsizetype(qMin<qint64>(chunkRemaining_, raw_.size() - pos));
            if (take == 0)
                break;
            body_ += QByteArrayView(raw_).sliced(pos, take);
            pos += take;
            chunkRemaining_ -= take;
            if (chunkRemaining_ == 0)
                chunkStage_ = ChunkStage::dataEnd;
            continue;
        }
        if (chunkStage_ == ChunkStage::dataEnd) {
            // The two bytes may arrive separately, so one alone is kept until the other comes.
            if (raw_.size() - pos < 2)
                break;
            if (QByteArrayView(raw_).sliced(pos, 2) != "\r\n")
                return finish(fail(400, QStringLiteral("malformed chunk")));
            pos += 2;
            chunkStage_ = ChunkStage::sizeLine;
            continue;
        }
        const qsizetype lineEnd = raw_.indexOf("\r\n", pos);
        if (lineEnd < 0) {
            // An unfinished line is kept for the next bytes, but not without bound, or a client
            // that never ends it would make raw_ grow on and on.
            if (raw_.size() - pos > maxChunkLineBytes)
                return finish(fail(400, QStringLiteral("chunk line too long")));
            break;
        }
        const QByteArray line = raw_.mid(pos, lineEnd - pos);
        pos = lineEnd + 2;
        if (chunkStage_ == ChunkStage::trailer) {
            // Trailer section: header lines until an empty line; their content is not used.
            trailerBytes_ += line.size() + 2;
            if (trailerBytes_ > maxTrailerBytes)
                return finish(fail(400, QStringLiteral("chunk trailer too long")));
            if (line.isEmpty())
                state_ = State::complete;
            continue;
        }
        QByteArray sizeText = line;
        // Chunk extensions after the semicolon are ignored: "1A;x=y" is read as hexadecimal 1A, or
        // 26 bytes.
        const qsizetype extension = sizeText.indexOf(';');
        if (extension >= 0)
            sizeText.truncate(extension);
        sizeText = sizeText.trimmed();
        bool ok = false;
        const qint64 size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0 || sizeText.isEmpty() || sizeText.startsWith('+') || sizeText.startsWith('-'))
            return finish(fail(400, QStringLiteral("invalid chunk size")));
        // Subtracting avoids the overflow that adding a huge size to the body length could cause.
        // With a limit of 100 and 90 bytes held, a chunk of 11 is refused before any of it reaches
        // body_.
        if (size > maxBytes_ - body_.size())
            return finish(fail(413, QStringLiteral("body larger than %1 bytes").arg(maxBytes_)));
        chunkRemaining_ = size;
        chunkStage_ = size == 0 ? ChunkStage::trailer : ChunkStage::data;
    }
    return finish(state_);
}

}  // namespace vorka::server

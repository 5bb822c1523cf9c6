/*
 * Parses the client's byte stream as a state machine that can stop at any byte and resume with the
 * next feed(). Each frame goes from header, through parseHeader(), to payload or skipping, and
 * payloadComplete() then brings the stage back to header. Message state outlives single frames, so
 * fragments add up in message_ while control frames between them use control_. Errors go through
 * fail(), which either leaves the framing usable for draining or stops parsing for good.
 */
#include "ws/websocket_frame_reader.h"

#include "ws/utf8_check.h"

#include <QtEndian>

namespace vorka::server {

namespace {

constexpr quint64 maxControlPayload = 125;

// Bit 3 separates the two groups of opcodes. The unassigned values 0xB to 0xF count as control
// too, and parseHeader() rejects them.
bool isControl(quint8 opcode)
{
    return opcode & 0x8;
}

// 1005 is outside these ranges, so a code read from the wire is never mistaken for noStatus, which
// stands for an empty close frame.
bool isValidReceivedCloseCode(quint16 code)
{
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

using Event = WebSocketFrameReader::Event;

}  // namespace

WebSocketFrameReader::WebSocketFrameReader(WebSocketMessageLimits limits)
    : limits_(limits)
{
}

// All three parts are needed: between two fragments only inMessage_ is set, inside a payload the
// stage tells, and after a partial header only header_ does.
bool WebSocketFrameReader::midMessage() const
{
    return inMessage_ || stage_ != Stage::header || !header_.isEmpty();
}

QList<Event> WebSocketFrameReader::feed(QByteArrayView bytes)
{
    QList<Event> events;
    qsizetype pos = 0;
    while (pos < bytes.size() && !unreadable_) {
        if (stage_ == Stage::header) {
            // A header is 2 to 14 bytes; take only what this frame's header needs.
            const qsizetype before = header_.size();
            // Up to 14 bytes are taken before the header's real size is known, and the surplus is
            // given back below. With 30 new bytes and a 6-byte header, 14 are taken, 8 are left
            // over and pos moves by 14 - 0 - 8 = 6.
            header_ += bytes.sliced(pos, qMin<qsizetype>(14 - before, bytes.size() - pos));
            const qsizetype used = header_.size();
            if (!parseHeader(events)) {
                if (unreadable_)
                    break;
                pos += used - before;  // still incomplete: everything taken is header
                continue;
            }
            // parseHeader left in header_ only the bytes beyond this frame's header.
            pos += used - before - header_.size();
            header_.clear();
            // An empty payload brings no bytes to trigger completion later, so the frame is
            // finished here, even when the input ends with its header.
            if (payloadLength_ == 0)
                payloadComplete(events);
            continue;
        }
        // Compared as 64-bit unsigned because a frame may announce far more than is at hand; the
        // result never exceeds the bytes left in this input.
        const qsizetype take = qsizetype(qMin<quint64>(payloadLength_ - payloadRead_, quint64(bytes.size() - pos)));
        const QByteArrayView chunk = bytes.sliced(pos, take);
        if (stage_ == Stage::payload) {
            QByteArray unmasked(chunk.data(), chunk.size());
            // The mask index follows the position in the whole payload, not in this chunk. A chunk
            // that starts at payload byte 5 continues with mask_[1].
            for (qsizetype i = 0; i < unmasked.size(); ++i)
                unmasked[i] = char(unmasked[i] ^ mask_[(payloadRead_ + quint64(i)) % 4]);
            if (isControl(opcode_))
                control_ += unmasked;
            else
                message_ += unmasked;
        }
        payloadRead_ += quint64(take);
        pos += take;
        if (payloadRead_ == payloadLength_)
            payloadComplete(events);
    }
    return events;
}

// Returns false in two cases that feed() tells apart by unreadable_: more header bytes are needed,
// or the frame cannot be accepted. The frame's fields and header_ change only once the whole
// header is there, so an incomplete one is simply parsed again.
bool WebSocketFrameReader::parseHeader(QList<Event>& events)
{
    if (header_.size() < 2)
        return false;
    const auto byte0 = quint8(header_[0]);
    const auto byte1 = quint8(header_[1]);
    // Two fixed bytes, then the extended length, then the mask. A second byte of 0xFE means masked
    // with a 16-bit length: 2 + 2 + 4 = 8 bytes.
    qsizetype needed = 2;
    const quint8 shortLength = byte1 & 0x7F;
    if (shortLength == 126)
        needed += 2;
    else if (shortLength == 127)
        needed += 8;
    const bool masked = byte1 & 0x80;
    if (masked)
        needed += 4;
    if (header_.size() < needed)
        return false;

    final_ = byte0 & 0x80;
    opcode_ = byte0 & 0x0F;
    quint64 length = shortLength;
    const auto* raw = reinterpret_cast<const uchar*>(header_.constData());
    if (shortLength == 126)
        length = qFromBigEndian<quint16>(raw + 2);
    else if (shortLength == 127)
        length = qFromBigEndian<quint64>(raw + 2);
    if (masked)
        std::copy(raw + needed - 4, raw + needed, mask_);
    header_.remove(0, needed);
    payloadLength_ = length;
    payloadRead_ = 0;
    control_.clear();

    if (byte0 & 0x70) {
        fail(events, close_code::protocolError, QStringLiteral("reserved bits set"), true);
        return false;
    }
    if (!masked) {
        fail(events, close_code::protocolError, QStringLiteral("client frames must be masked"), true);
        return false;
    }
    // With the top bit refused, the length added to messageLength_ further down cannot wrap around
    // 64 bits.
    if (length >> 63) {
        fail(events, close_code::protocolError, QStringLiteral("invalid payload length"), true);
        return false;
    }
    // Handled ahead of the failed_ check, so that a close frame still gets through while draining,
    // and without touching the message in progress.
    if (isControl(opcode_)) {
        if (opcode_ != opcode::close && opcode_ != opcode::ping && opcode_ != opcode::pong) {
            fail(events, close_code::protocolError, QStringLiteral("unknown opcode"), true);
            return false;
        }
        if (!final_ || length > maxControlPayload) {
            fail(events, close_code::protocolError, QStringLiteral("malformed control frame"), true);
            return false;
        }
        stage_ = Stage::payload;
        return true;
    }
    if (opcode_ != opcode::continuation && opcode_ != opcode::text && opcode_ != opcode::binary) {
        fail(events, close_code::protocolError, QStringLiteral("unknown opcode"), true);
        return false;
    }
    // Must precede the continuation checks: fail() cleared inMessage_, so the remaining fragments
    // of the failed message would otherwise count as stray continuations and make the stream
    // unreadable.
    if (failed_) {
        stage_ = Stage::skipping;  // draining after a failure: data is of no interest
        return true;
    }
    if (opcode_ == opcode::continuation && !inMessage_) {
        fail(events, close_code::protocolError, QStringLiteral("continuation without a message"), true);
        return false;
    }
    if (opcode_ != opcode::continuation && inMessage_) {
        fail(events, close_code::protocolError, QStringLiteral("new message inside a fragmented one"), true);
        return false;
    }
    if (opcode_ != opcode::continuation) {
        ++messagesStarted_;
        inMessage_ = true;
        messageIsText_ = opcode_ == opcode::text;
        messageTooLarge_ = false;
        messageLength_ = 0;
        message_.clear();
    }
    // Judged from the announced length, before the payload arrives, and for binary messages as
    // well. The frame boundary is still known, so the stream stays readable and the payload is
    // skipped.
    if (messageLength_ + length > quint64(limits_.hardMessageBytes)) {
        fail(events, close_code::messageTooBig, QStringLiteral("message too big"), false);
        stage_ = Stage::skipping;
        return true;
    }
    messageLength_ += length;
    // The length covers all fragments so far. With the default limits, a 200 KiB fragment is kept,
    // a second one of 100 KiB makes 300 KiB and frees the first, and later fragments are skipped
    // as well, since the sum never shrinks within a message.
    if (!messageIsText_ || messageLength_ > quint64(limits_.maxMessageBytes)) {
        // Binary messages are refused whatever they hold, and oversized text too: keep nothing.
        messageTooLarge_ = messageIsText_;
        message_.clear();
        message_.squeeze();
        stage_ = Stage::skipping;
        return true;
    }
    stage_ = Stage::payload;
    return true;
}

// Ends the current frame and reports what it completed. The stage is reset first, so the next byte
// is read as a header whatever the outcome here.
void WebSocketFrameReader::payloadComplete(QList<Event>& events)
{
    const Stage stage = stage_;
    stage_ = Stage::header;
    ++framesRead_;
    if (isControl(opcode_)) {
        if (opcode_ == opcode::ping) {
            events.append(Event {Event::Kind::ping, control_});
        } else if (opcode_ == opcode::pong) {
            events.append(Event {Event::Kind::pong, control_});
        } else {
            quint16 code = close_code::noStatus;
            QByteArray reason;
            if (control_.size() == 1) {
                fail(events, close_code::protocolError, QStringLiteral("close frame with a one-byte body"), true);
                return;
            }
            if (control_.size() >= 2) {
                code = qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(control_.constData()));
                reason = control_.mid(2);
                if (!isValidReceivedCloseCode(code)) {
                    fail(events, close_code::protocolError, QStringLiteral("invalid close code"), true);
                    return;
                }
                if (!isWellFormedUtf8(reason)) {
                    fail(events, close_code::invalidPayload, QStringLiteral("close reason is not UTF-8"), true);
                    return;
                }
            }
            events.append(Event {Event::Kind::close, reason, code});
        }
        return;
    }
    // A fragment that is not final leaves inMessage_ set, and the next continuation adds to the
    // same message.
    if (failed_ || !final_ || (stage == Stage::skipping && !inMessage_))
        return;
    inMessage_ = false;
    if (!messageIsText_) {
        events.append(Event {Event::Kind::binary});
    } else if (messageTooLarge_) {
        // UTF-8 is checked on the whole message only, because a character may be split between two
        // fragments.
        events.append(Event {Event::Kind::tooLarge});
    } else if (!isWellFormedUtf8(message_)) {
        fail(events, close_code::invalidPayload, QStringLiteral("text is not UTF-8"), false);
    } else {
        events.append(Event {Event::Kind::text, message_});
    }
    // Gives up the reader's share of the text, so bufferedBytes() falls back to 0 while the event
    // keeps its payload.
    message_ = QByteArray();
}

// Only the first failure becomes an event, but a later one can still turn a readable stream
// unreadable; that flag is never taken back.
void WebSocketFrameReader::fail(QList<Event>& events, quint16 code, const QString& reason, bool unreadable)
{
    unreadable_ = unreadable_ || unreadable;
    inMessage_ = false;
    message_ = QByteArray();
    if (failed_)
        return;
    failed_ = true;
    events.append(Event {Event::Kind::failure, {}, code, reason});
}

}  // namespace vorka::server

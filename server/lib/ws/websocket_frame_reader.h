#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vorka::server {

// Frame opcodes of RFC 6455.
namespace opcode {
inline constexpr quint8 continuation = 0x0;
inline constexpr quint8 text = 0x1;
inline constexpr quint8 binary = 0x2;
inline constexpr quint8 close = 0x8;
inline constexpr quint8 ping = 0x9;
inline constexpr quint8 pong = 0xA;
}  // namespace opcode

// Close codes of RFC 6455 that the server sends.
namespace close_code {
inline constexpr quint16 normal = 1000;
inline constexpr quint16 goingAway = 1001;
inline constexpr quint16 protocolError = 1002;
inline constexpr quint16 noStatus = 1005;  // received only: a close frame without a code
inline constexpr quint16 invalidPayload = 1007;
inline constexpr quint16 policyViolation = 1008;
inline constexpr quint16 messageTooBig = 1009;
inline constexpr quint16 tryAgainLater = 1013;
}  // namespace close_code

struct WebSocketMessageLimits {
    qsizetype maxMessageBytes = 256 * 1024;    // larger text is not kept and is reported as tooLarge
    qsizetype hardMessageBytes = 1024 * 1024;  // larger messages end the connection (1009)
    // Output waiting for a client that does not read; a message beyond it ends the connection.
    qsizetype maxUnsentBytes = 4 * 1024 * 1024;
};

// Turns the bytes a client sends after the opening handshake into messages and control
// frames. Nothing but the message being assembled is kept, and only up to maxMessageBytes:
// the rest of a larger message and every binary payload are counted and dropped. After a
// failure, data frames are skipped but control frames are still reported, so the closing
// handshake can complete while the remaining input is drained.
class WebSocketFrameReader {
public:
    struct Event {
        enum class Kind { text, binary, tooLarge, ping, pong, close, failure };
        Kind kind;
        QByteArray payload;  // a text message's UTF-8, a ping or pong payload, a close reason
        quint16 code = 0;    // close: the code received; failure: the code to close with
        QString reason;      // failure: what went wrong
    };

    explicit WebSocketFrameReader(WebSocketMessageLimits limits = {});

    // Takes the next bytes of the stream and returns what they completed, in order.
    QList<Event> feed(QByteArrayView bytes);
    // Whether a frame or a fragmented message has begun and is not complete yet.
    bool midMessage() const;
    // Bytes held for the message being assembled.
    qsizetype bufferedBytes() const { return message_.size(); }
    bool failed() const { return failed_; }
    // Names what is unfinished now (the message being assembled, else the frame being read),
    // so that progress can be told apart from one message that never ends.
    quint64 unfinishedSerial() const { return inMessage_ ? messagesStarted_ * 2 : framesRead_ * 2 + 1; }

private:
    enum class Stage { header, payload, skipping };

    bool parseHeader(QList<Event>& events);
    void payloadComplete(QList<Event>& events);
    void fail(QList<Event>& events, quint16 code, const QString& reason, bool unreadable);

    WebSocketMessageLimits limits_;
    Stage stage_ = Stage::header;
    QByteArray header_;  // header bytes while fewer than a whole header arrived
    // The frame being read.
    bool final_ = false;
    quint8 opcode_ = 0;
    quint8 mask_[4] {};
    quint64 payloadLength_ = 0;
    quint64 payloadRead_ = 0;
    QByteArray control_;  // a control frame's payload (at most 125 bytes)
    // The message being assembled.
    bool inMessage_ = false;
    bool messageIsText_ = false;
    bool messageTooLarge_ = false;
    quint64 messageLength_ = 0;
    QByteArray message_;
    quint64 framesRead_ = 0;
    quint64 messagesStarted_ = 0;
    bool failed_ = false;
    bool unreadable_ = false;  // the stream cannot be parsed any further
};

}  // namespace vorka::server

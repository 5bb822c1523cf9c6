/*
 * Gives server tests two ways in: Qt's own network classes for ordinary traffic, and bare TCP
 * sockets where the test decides every byte. The raw clients share one pattern: received() appends
 * new bytes to a buffer, and the frame or event parser cuts complete units off its front, leaving
 * a partial one for the next call. Waiting mostly goes through QTest::qWaitFor, which runs the
 * event loop, so a server in the same thread can work meanwhile. A test starts InProcessServer,
 * checks started(), and then points clients at its port. On a raw client, open() must succeed
 * before frames or events are read, because it strips the HTTP head.
 */
#pragma once

// Small helpers shared by the server tests: a WebSocket client that queues what it
// receives, and an in-process server on a free port with its own feedback file.

#include "vorka_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QtEndian>

#include <memory>
#include <optional>

namespace vorka::test {

class WsTestClient {
public:
    explicit WsTestClient(const QUrl& url, const std::optional<QSslConfiguration>& tls = std::nullopt)
    {
        // The configuration has to be in place before open(), because the TLS handshake uses the
        // settings present when the connection starts.
        if (tls)
            socket_.setSslConfiguration(*tls);
        // Connected before open() so that no early message is missed. The lambda captures this,
        // which is sound because a QWebSocket member makes the class impossible to copy or move.
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, &socket_,
            [this](const QString& text) { received_.append(text); });
        socket_.open(url);
    }

    bool waitConnected(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, timeoutMs);
    }
    bool waitDisconnected(int timeoutMs = 5000)
    {
        // A refused or failed connection ends in the same state, so true does not prove that the
        // client was ever connected.
        return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }

    void send(const QJsonObject& message)
    {
        socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
    void sendText(const QString& text) { socket_.sendTextMessage(text); }
    void sendType(const QString& type) { send(QJsonObject {{QStringLiteral("type"), type}}); }

    // The next frame as received, or an empty string after the time limit.
    QString nextText(int timeoutMs = 5000)
    {
        if (!QTest::qWaitFor([this] { return !received_.isEmpty(); }, timeoutMs))
            return {};
        // Frames leave in arrival order, and later ones stay queued for the next call.
        return received_.takeFirst();
    }
    // A timeout, a text that is not JSON and a JSON array all give the same empty object; use
    // nextText() to tell them apart.
    QJsonObject next(int timeoutMs = 5000) { return QJsonDocument::fromJson(nextText(timeoutMs).toUtf8()).object(); }
    // True when nothing arrives for a short while.
    bool staysQuiet(int ms = 200)
    {
        // Waits the full time even if something arrives early. A message left unread from before
        // also makes the result false, so take expected messages first.
        QTest::qWait(ms);
        return received_.isEmpty();
    }

    QWebSocket& socket() { return socket_; }

private:
    QWebSocket socket_;
    QList<QString> received_;
};

// A bare TCP socket that keeps what it receives, under the raw clients below.
class RawTcpClient {
public:
    bool waitDisconnected(int timeoutMs = 5000)
    {
        return QTest::qWaitFor(
            [this] {
                // Reading while waiting moves what the server sent before closing into buffer_,
                // where a subclass can still parse it after the disconnect.
                received();
                return socket_.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
    }
    QTcpSocket& socket() { return socket_; }

protected:
    // Bytes are only added here; the subclasses remove what they have consumed from buffer_
    // themselves.
    const QByteArray& received()
    {
        buffer_ += socket_.readAll();
        return buffer_;
    }

    QTcpSocket socket_;
    QByteArray buffer_;
};

// A WebSocket client made of a bare TCP socket, for what a polite client never sends:
// fragments cut anywhere, half frames, unmasked or oversized frames.
class RawWsClient : public RawTcpClient {
public:
    struct Frame {
        int opcode = -1;  // -1: nothing arrived in time
        QByteArray payload;
        quint16 closeCode() const
        {
            // A close frame's payload starts with its status code in network byte order: 0x03 0xE8
            // gives 1000. A shorter payload gives 0.
            return payload.size() >= 2 ? qFromBigEndian<quint16>(payload.constData()) : quint16(0);
        }
    };

    // Connects (from the given local address when one is set, with more header lines when
    // given, each ending in CRLF) and completes the opening handshake.
    bool open(quint16 port, const QHostAddress& from = {}, int timeoutMs = 5000, const QByteArray& extraHeaders = {})
    {
        // Binding must come before connecting, since it fixes the source address the server sees.
        // A null address leaves that choice to the system.
        if (!from.isNull() && !socket_.bind(from))
            return false;
        socket_.connectToHost(QHostAddress::LocalHost, port);
        // This blocks without running the event loop, yet works with a server in the same thread,
        // because the system completes the TCP connection for a listening socket by itself.
        if (!socket_.waitForConnected(timeoutMs))
            return false;
        socket_.write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
            + extraHeaders + "\r\n");
        if (!QTest::qWaitFor([this] { return received().contains("\r\n\r\n"); }, timeoutMs))
            return false;
        // Only the head is removed. A frame that arrived in the same read as the 101 answer stays
        // in buffer_ for nextFrame(). The status must be checked before the removal.
        const qsizetype end = buffer_.indexOf("\r\n\r\n") + 4;
        const bool switched = buffer_.startsWith("HTTP/1.1 101 ");
        buffer_.remove(0, end);
        return switched;
    }

    // One frame, masked as clients must (unless told otherwise).
    void sendFrame(int opcode, const QByteArray& payload, bool final = true, bool masked = true)
    {
        socket_.write(frameBytes(opcode, payload, final, masked));
    }
    // Builds the bytes without sending them, so a test can cut or join frames and pass the pieces
    // to writeRaw().
    static QByteArray frameBytes(int opcode, const QByteArray& payload, bool final = true, bool masked = true)
    {
        QByteArray frame;
        // The top bit marks the last fragment: a complete text frame starts with 0x81, a first
        // fragment of text with 0x01.
        frame += char((final ? 0x80 : 0) | opcode);
        const char maskBit = masked ? char(0x80) : char(0);
        // The length takes the shortest of three forms: up to 125 it sits in the second byte, up
        // to 65535 the marker 126 and two bytes follow, above that 127 and eight bytes. A masked
        // payload of 300 bytes gives 0xFE 0x01 0x2C after the first byte.
        if (payload.size() < 126) {
            frame += char(maskBit | char(payload.size()));
        } else if (payload.size() <= 0xFFFF) {
            frame += char(maskBit | 126);
            frame.resize(4);
            qToBigEndian(quint16(payload.size()), frame.data() + 2);
        } else {
            frame += char(maskBit | 127);
            frame.resize(10);
            qToBigEndian(quint64(payload.size()), frame.data() + 2);
        }
        if (!masked)
            return frame + payload;
        // The four key bytes go between the length and the payload. Payload byte i is XORed with
        // key byte i % 4, and the receiver undoes it with the same operation.
        const quint32 mask = QRandomGenerator::global()->generate();
        QByteArray key(4, '\0');
        qToBigEndian(mask, key.data());
        frame += key;
        QByteArray body = payload;
        for (qsizetype i = 0; i < body.size(); ++i)
            body[i] = char(body[i] ^ key[i % 4]);
        return frame + body;
    }
    void sendText(const QByteArray& utf8) { sendFrame(0x1, utf8); }
    void writeRaw(const QByteArray& bytes) { socket_.write(bytes); }

    // The next frame from the server (servers do not mask).
    Frame nextFrame(int timeoutMs = 5000)
    {
        // The wait's result can be dropped: after a timeout the frame still has opcode -1.
        Frame frame;
        (void)QTest::qWaitFor(
            [&] {
                received();
                // Returning false means "wait for more". Nothing is taken from buffer_ until the
                // whole frame is there, so a timeout in the middle of a frame loses no bytes.
                if (buffer_.size() < 2)
                    return false;
                qsizetype header = 2;
                // The low seven bits are the length itself or one of the markers 126 and 127,
                // which move the payload start from byte 2 to byte 4 or 10.
                quint64 length = quint8(buffer_[1]) & 0x7F;
                if (length == 126) {
                    if (buffer_.size() < 4)
                        return false;
                    length = qFromBigEndian<quint16>(buffer_.constData() + 2);
                    header = 4;
                } else if (length == 127) {
                    if (buffer_.size() < 10)
                        return false;
                    length = qFromBigEndian<quint64>(buffer_.constData() + 2);
                    header = 10;
                }
                if (quint64(buffer_.size() - header) < length)
                    return false;
                // The mask drops the final bit, and fragments are not joined: a continuation frame
                // comes out as its own Frame with opcode 0.
                frame.opcode = quint8(buffer_[0]) & 0x0F;
                frame.payload = buffer_.mid(header, qsizetype(length));
                buffer_.remove(0, header + qsizetype(length));
                return true;
            },
            timeoutMs);
        return frame;
    }
    QJsonObject nextJson(int timeoutMs = 5000)
    {
        // Takes whatever frame is next, so a close frame or a timeout also ends up as an empty
        // object.
        return QJsonDocument::fromJson(nextFrame(timeoutMs).payload).object();
    }
};

inline QJsonObject joinMessage(const QString& code)
{
    return QJsonObject {{QStringLiteral("type"), QStringLiteral("join")}, {QStringLiteral("code"), code}};
}

inline QByteArray compactJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A relay client without WebSocket, made of bare TCP sockets: the event stream it reads (or
// does not read), and a POST per message.
class EventStreamClient : public RawTcpClient {
public:
    // Opens the stream (from the given local address when one is set, with more header lines
    // when given, each ending in CRLF) and reads its token.
    bool open(quint16 port, const QHostAddress& from = {}, int timeoutMs = 5000, const QByteArray& extraHeaders = {})
    {
        // Kept because post() opens a new connection per message instead of using the stream's
        // socket.
        port_ = port;
        if (!from.isNull() && !socket_.bind(from))
            return false;
        socket_.connectToHost(QHostAddress::LocalHost, port);
        if (!socket_.waitForConnected(timeoutMs))
            return false;
        socket_.write(
            "GET /relay/events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n" + extraHeaders + "\r\n");
        if (!QTest::qWaitFor([this] { return received().contains("\r\n\r\n"); }, timeoutMs))
            return false;
        const qsizetype end = buffer_.indexOf("\r\n\r\n") + 4;
        // Stored before the status check, so head() also shows the answer when the stream was
        // refused.
        head_ = buffer_.left(end);
        buffer_.remove(0, end);
        if (!head_.startsWith("HTTP/1.1 200 "))
            return false;
        // The token must be the very first event with data; post() later sends it as the bearer
        // token.
        const Event first = nextEvent(timeoutMs);
        if (first.name != "token")
            return false;
        token_ = first.data;
        return true;
    }

    struct Event {
        QByteArray name;
        QByteArray data;
        // Tells an event with empty data from a timeout.
        bool arrived = false;
    };

    // The next event with data; comment lines (keep-alives) are skipped.
    Event nextEvent(int timeoutMs = 5000)
    {
        Event event;
        (void)QTest::qWaitFor(
            [&] {
                received();
                while (true) {
                    // A blank line ends an event. Without one the bytes stay in buffer_ until the
                    // rest arrives.
                    const qsizetype end = buffer_.indexOf("\n\n");
                    if (end < 0)
                        return false;
                    const QByteArray block = buffer_.left(end);
                    buffer_.remove(0, end + 2);
                    QList<QByteArray> data;
                    for (const QByteArray& line : block.split('\n')) {
                        if (line.startsWith("event: "))
                            event.name = line.mid(7);
                        else if (line.startsWith("data: "))
                            data.append(line.mid(6));
                    }
                    // Goes on to the next block already buffered, so a keep-alive does not end the
                    // wait.
                    if (data.isEmpty())
                        continue;
                    // Several data lines form one value: "data: a" and "data: b" give "a\nb".
                    event.data = data.join('\n');
                    event.arrived = true;
                    return true;
                }
            },
            timeoutMs);
        return event;
    }
    QByteArray nextText(int timeoutMs = 5000) { return nextEvent(timeoutMs).data; }
    QJsonObject next(int timeoutMs = 5000) { return QJsonDocument::fromJson(nextText(timeoutMs)).object(); }
    bool staysQuiet(int ms = 200)
    {
        QTest::qWait(ms);
        // A zero timeout still looks at the buffer once. Unlike in WsTestClient, an event found
        // here is consumed.
        return !nextEvent(0).arrived;
    }

    // One message as a POST with this stream's token; returns the HTTP status (0: no answer).
    int post(const QByteArray& body) const { return postWithToken(port_, token_, body); }
    int send(const QJsonObject& message) const { return post(compactJson(message)); }

    static int postWithToken(quint16 port, const QByteArray& token, const QByteArray& body)
    {
        QByteArray request = "POST /relay/send HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n";
        // A null token leaves the header out, while an empty but non-null one sends it without a
        // value, so both cases can be tested.
        if (!token.isNull())
            request += "Authorization: Bearer " + token + "\r\n";
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        return rawStatus(port, request);
    }
    // The status of a raw request's answer.
    static int rawStatus(quint16 port, const QByteArray& request)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(5000))
            return 0;
        socket.write(request);
        QByteArray answer;
        (void)QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                // The status line is enough; the rest of the answer is not awaited. A close
                // without an answer ends the wait early.
                return answer.contains("\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
            },
            10000);
        // "HTTP/1.1 204 No Content" splits at the spaces and gives 204; an empty answer has a
        // single part and gives 0.
        const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
        return statusLine.size() >= 2 ? statusLine[1].toInt() : 0;
    }

    const QByteArray& token() const { return token_; }
    const QByteArray& head() const { return head_; }

private:
    QByteArray head_;
    QByteArray token_;
    quint16 port_ = 0;
};

// A server on 127.0.0.1 and a port picked by the system, writing feedback into a temporary folder.
class InProcessServer {
public:
    explicit InProcessServer(server::ServerOptions options = {})
    {
        // Replaces any path the caller set, so tests cannot share a file by accident.
        options.feedbackFile = dir_.filePath(QStringLiteral("feedback/feedback.jsonl"));
        // Copied before options is moved into the server.
        feedbackFile_ = options.feedbackFile;
        server_ = std::make_unique<server::VorkaServer>(std::move(options));
        // Port 0 lets the system choose; port() then reports the choice. A failure is only
        // recorded, so tests must check started().
        started_ = server_->start(QHostAddress::LocalHost, 0);
    }

    bool started() const { return started_; }
    quint16 port() const { return server_->serverPort(); }
    QUrl url(const QString& path, const QString& scheme = QStringLiteral("ws")) const
    {
        // The path is filled in last, so a percent escape in it, such as %20, is not taken for a
        // place marker.
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path));
    }
    const QString& feedbackFile() const { return feedbackFile_; }
    server::VorkaServer& server() { return *server_; }

private:
    // Declared before server_ and so destroyed after it: the folder outlives the server that
    // writes into it.
    QTemporaryDir dir_;
    QString feedbackFile_;
    std::unique_ptr<server::VorkaServer> server_;
    bool started_ = false;
};

// Result of one HTTP exchange made with QNetworkAccessManager.
struct HttpResult {
    // Stays 0 when no HTTP answer came.
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

inline HttpResult httpRequest(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
    const QByteArray& contentType = "application/json; charset=utf-8")
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    // The spy is attached before the event loop runs again, so the signal cannot be missed.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    HttpResult result;
    // On a timeout the default result is returned with NoError, so check status, not error. The
    // manager owns the reply and deletes it on return.
    if (!finished.wait(10000))
        return result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.error = reply->error();
    reply->deleteLater();
    return result;
}

}  // namespace vorka::test

/*
 * Drives the relay over real sockets and checks both its replies and how it ends connections.
 * Before each test function, and before each row of a data-driven one, a fresh in-process server
 * starts; clients then connect to its port and send hand-built frames, ordinary messages or a bare
 * HTTP upgrade request. Raw clients matter because a regular WebSocket library would refuse to
 * produce most of the broken input used here. The final test needs no connection and feeds random
 * bytes straight into the frame reader.
 */
#include "server_test_helpers.h"
#include "ws/websocket_frame_reader.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vorka;
using namespace vorka::test;

namespace opcode = server::opcode;

// The relay's WebSocket layer: what clients may send it frame by frame, and how it ends
// connections that break the protocol, send too much, or send too slowly.
class TestRelayTransport : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<InProcessServer> server_;

    // Also called from inside a test that needs a shorter message limit, where it replaces the
    // server that init() started. Clients must therefore connect after this call, since the port
    // they read before it belongs to the old server.
    bool startServer(int messageTimeoutMs = 10000)
    {
        // The old server goes first, so two are not alive at once while the new one is being
        // built.
        server_.reset();
        server::ServerOptions options;
        options.relayLimits.timeouts.messageMs = messageTimeoutMs;
        options.relayLimits.timeouts.closeMs = 1000;
        server_ = std::make_unique<InProcessServer>(std::move(options));
        return server_->started();
    }

    // Expects a close frame with the code, then the end of the connection.
    static void expectClosedWith(RawWsClient& client, quint16 code)
    {
        RawWsClient::Frame frame = client.nextFrame();
        // Skips text frames only: a pong or any other unexpected frame falls through to the opcode
        // check and fails there.
        while (frame.opcode == opcode::text)  // errors sent before the close are not of interest here
            frame = client.nextFrame();
        QCOMPARE(frame.opcode, int(opcode::close));
        QCOMPARE(frame.closeCode(), code);
        QVERIFY(client.waitDisconnected());
    }

private slots:
    void init() { QVERIFY(startServer()); }
    void cleanup() { server_.reset(); }

    void textSplitAcrossFragmentsAnywhereIsOneMessage_data()
    {
        QTest::addColumn<QList<QByteArray>>("fragments");
        const QByteArray message = QByteArray(R"({"type":"host_create","name":"Gül ☕ 🎥"})");
        const qsizetype u = message.indexOf("ü");
        const qsizetype cup = message.indexOf("☕");
        const qsizetype camera = message.indexOf("🎥");
        // Cutting at u + 1 leaves the first byte of the character in one fragment and its second
        // byte in the next, so neither fragment is valid UTF-8 alone. UTF-8 must be checked across
        // the whole message, not per frame.
        QTest::newRow("inside a two-byte character") << QList<QByteArray> {message.left(u + 1), message.mid(u + 1)};
        QTest::newRow("inside a three-byte character")
            << QList<QByteArray> {message.left(cup + 2), message.mid(cup + 2)};
        // The four bytes are divided 1 + 2 + 1: the first ends piece one, the next two are all of
        // piece two, and the last opens piece three. The middle fragment thus holds nothing but
        // continuation bytes.
        QTest::newRow("inside a four-byte character, three pieces")
            << QList<QByteArray> {message.left(camera + 1), message.mid(camera + 1, 2), message.mid(camera + 3)};
        QList<QByteArray> bytes;
        for (char c : message)
            bytes.append(QByteArray(1, c));
        QTest::newRow("byte by byte") << bytes;
    }
    void textSplitAcrossFragmentsAnywhereIsOneMessage()
    {
        QFETCH(QList<QByteArray>, fragments);
        RawWsClient client;
        QVERIFY(client.open(server_->port()));
        for (qsizetype i = 0; i < fragments.size(); ++i) {
            // Only the first frame names the type, the rest are continuations, and the last one
            // carries the final flag that ends the message.
            client.sendFrame(i == 0 ? opcode::text : opcode::continuation, fragments[i], i == fragments.size() - 1);
            if (i == 1)  // a ping between fragments is answered at once
                client.sendFrame(opcode::ping, "still here");
        }
        RawWsClient::Frame frame = client.nextFrame();
        // The ping follows the second fragment. With three or more fragments the message is still
        // open then, so the pong must come before the "hosted" reply. With exactly two, the
        // message is already complete and its reply comes first; the later pong is left unread.
        if (fragments.size() > 2) {
            QCOMPARE(frame.opcode, int(opcode::pong));
            QCOMPARE(frame.payload, QByteArray("still here"));
            frame = client.nextFrame();
        }
        QCOMPARE(frame.opcode, int(opcode::text));
        QCOMPARE(QJsonDocument::fromJson(frame.payload).object().value("type").toString(), QStringLiteral("hosted"));
    }

    void protocolViolationsCloseWithTheirCode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        // 0xC3 opens a two-byte character, but 0x28 is not a continuation byte. Code 1007 stands
        // for payload data that does not fit its type, 1002 for a breach of the framing rules.
        QTest::newRow("invalid UTF-8") << RawWsClient::frameBytes(opcode::text, "{\"type\":\"\xc3\x28\"}") << 1007;
        // 0xE2 0x98 are the first two bytes of a three-byte character, which is still acceptable
        // while the message is open. Only the empty final fragment turns it into an error, so the
        // reader has to check for an unfinished character at the end of a message.
        QTest::newRow("UTF-8 cut at the end") << RawWsClient::frameBytes(opcode::text, "{\"a\":\"\xe2\x98", false)
                + RawWsClient::frameBytes(opcode::continuation, "")
                                              << 1007;
        // These three bytes would decode to U+D800. Surrogates are not allowed in UTF-8 even
        // though the byte pattern itself is well formed.
        QTest::newRow("encoded surrogate") << RawWsClient::frameBytes(opcode::text, "\"\xed\xa0\x80\"") << 1007;
        QTest::newRow("unmasked frame") << RawWsClient::frameBytes(opcode::text, "{}", true, false) << 1002;
        // 0xC1 is the final flag 0x80, the reserved bit 0x40 and the text opcode 1; 0x80 means
        // masked with length 0, and four zero mask bytes follow. The explicit size 6 is needed
        // because the array would otherwise end at the first zero byte, after two bytes.
        QTest::newRow("reserved bit") << QByteArray("\xc1\x80\x00\x00\x00\x00", 6) << 1002;
        QTest::newRow("unknown opcode") << RawWsClient::frameBytes(0x3, "x") << 1002;
        QTest::newRow("continuation first") << RawWsClient::frameBytes(opcode::continuation, "x") << 1002;
        QTest::newRow("fragmented ping") << RawWsClient::frameBytes(opcode::ping, "x", false) << 1002;
        QTest::newRow("text inside a fragmented message")
            << RawWsClient::frameBytes(opcode::text, "{", false) + RawWsClient::frameBytes(opcode::text, "}") << 1002;
    }
    void protocolViolationsCloseWithTheirCode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        RawWsClient client;
        QVERIFY(client.open(server_->port()));
        client.writeRaw(bytes);
        expectClosedWith(client, quint16(code));
    }

    void closeHandshakeIsAnsweredWithTheSameCode()
    {
        RawWsClient client;
        QVERIFY(client.open(server_->port()));
        QByteArray payload(2, '\0');
        // A close payload starts with the code in network byte order, so 4001 becomes 0x0F 0xA1,
        // followed by the reason text. Codes from 4000 to 4999 are free for applications, so an
        // echoed 4001 must come from the client's frame.
        qToBigEndian(quint16(4001), payload.data());
        client.sendFrame(opcode::close, payload + "bye");
        expectClosedWith(client, 4001);
    }

    void messageOverTheHardLimitClosesWith1009AfterDraining()
    {
        // A polite client sends 2 MiB in a few frames; it must hear 1009, not a reset (1006).
        WsTestClient flooder(server_->url("/ws"));
        QVERIFY(flooder.waitConnected());
        flooder.sendText(QString(2 * 1024 * 1024, QLatin1Char('x')));
        QVERIFY(flooder.waitDisconnected());
        QCOMPARE(flooder.socket().closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);

        RawWsClient single;
        QVERIFY(single.open(server_->port()));
        // The same limit with the whole payload announced in one frame header. Closing a socket
        // while input is still unread can make the system send a reset that discards the close
        // frame, so the close code arrives reliably only if the rest of the payload is read.
        single.sendFrame(opcode::text, QByteArray(3 * 1024 * 1024, 'y'));
        expectClosedWith(single, 1009);
    }

    void largeMessagesAreCountedNotKept()
    {
        // 900 KiB in fragments: refused as too large, yet the relay never holds more than its
        // 256 KiB message limit of it, and the connection stays usable.
        RawWsClient client;
        QVERIFY(client.open(server_->port()));
        const QByteArray piece(100 * 1024, 'a');
        client.sendFrame(opcode::text, "{\"pad\":\"" + piece, false);
        // The opening fragment holds 8 + 102400 bytes. One continuation makes 204808, still under
        // the limit of 262144; the second makes 307208, so from there on the check shows that
        // further bytes are not stored.
        for (int i = 0; i < 8; ++i) {
            client.sendFrame(opcode::continuation, piece, false);
            QTest::qWait(10);
            QVERIFY2(server_->server().relay().bufferedMessageBytes() <= 256 * 1024,
                qPrintable(QString::number(server_->server().relay().bufferedMessageBytes())));
        }
        client.sendFrame(opcode::continuation, "\"}");
        // Exceeding this smaller limit is answered with a JSON error, not a close frame, and the
        // buffer must be empty again once the answer is out.
        QCOMPARE(client.nextJson().value("reason").toString(), QStringLiteral("message_too_large"));
        QCOMPARE(server_->server().relay().bufferedMessageBytes(), 0);
        client.sendText(R"({"type":"host_create"})");
        QCOMPARE(client.nextJson().value("type").toString(), QStringLiteral("hosted"));
    }

    void slowSendersAreDropped_data()
    {
        QTest::addColumn<bool>("fragments");
        QTest::newRow("half a frame") << false;
        QTest::newRow("fragments that never end") << true;
    }
    void slowSendersAreDropped()
    {
        QFETCH(bool, fragments);
        QVERIFY(startServer(400));
        RawWsClient slow;
        QVERIFY(slow.open(server_->port()));
        QElapsedTimer clock;
        clock.start();
        if (fragments) {
            // Each fragment is complete and quick, but the message never is.
            slow.sendFrame(opcode::text, "{\"type\":", false);
            // Fragments come every 100 ms, well inside the 400 ms limit, so a timer restarted by
            // each frame would not fire. The time has to run from the start of the message. The
            // loop lasts about a second at most and stops early once the connection is gone.
            for (int i = 0; i < 10 && slow.socket().state() == QAbstractSocket::ConnectedState; ++i) {
                slow.sendFrame(opcode::continuation, " ", false);
                QTest::qWait(100);
            }
        } else {
            slow.writeRaw(RawWsClient::frameBytes(opcode::text, QByteArray(1000, ' ')).left(500));
        }
        expectClosedWith(slow, 1008);
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));

        // A quick client is not disturbed by the limit.
        RawWsClient quick;
        QVERIFY(quick.open(server_->port()));
        quick.sendText(R"({"type":"host_create"})");
        QCOMPARE(quick.nextJson().value("type").toString(), QStringLiteral("hosted"));
        // Longer than the 400 ms limit with no message under way: silence between messages does
        // not count as slowness.
        QTest::qWait(600);
        QCOMPARE(quick.socket().state(), QAbstractSocket::ConnectedState);

        // Nor is a steady sender whose every read ends inside a message, for longer than the limit.
        const QByteArray ice = RawWsClient::frameBytes(opcode::text, R"({"type":"ice","candidate":{}})");
        QByteArray pending;
        for (int i = 0; i < 16; ++i) {
            pending += ice;
            // Holds back the last 5 bytes of each frame. A frame is 35 bytes (2 header, 4 mask, 29
            // payload), so the first write is 30 bytes and each later one is the 5 left over plus
            // 30 new. Every message is finished about 60 ms after it began, yet the 16 rounds last
            // some 960 ms, so the limit must restart with each message, not wait for an empty
            // buffer.
            quick.writeRaw(pending.left(pending.size() - 5));
            pending = pending.right(5);
            QTest::qWait(60);
        }
        quick.writeRaw(pending);
        QTest::qWait(200);
        QCOMPARE(quick.socket().state(), QAbstractSocket::ConnectedState);
    }

    void handshakeNeedsVersion13AndAKey_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("old version") << QByteArray("Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                                   "Sec-WebSocket-Version: 8\r\n")
                                     << QByteArray("HTTP/1.1 426 ");
        QTest::newRow("no key") << QByteArray("Sec-WebSocket-Version: 13\r\n") << QByteArray("HTTP/1.1 400 ");
        // The key must be base64 for exactly 16 bytes; eight characters with one padding sign give
        // only 5.
        QTest::newRow("short key") << QByteArray("Sec-WebSocket-Key: c2hvcnQ=\r\nSec-WebSocket-Version: 13\r\n")
                                   << QByteArray("HTTP/1.1 400 ");
        // The accept value is computed from the key, so it is fixed for this request. As the
        // expected text runs through the closing blank line, an extra or reordered header would
        // fail the row too.
        QTest::newRow("valid") << QByteArray("Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                             "Sec-WebSocket-Version: 13\r\n")
                               << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                             "Connection: Upgrade\r\n"
                                             "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
    }
    void handshakeNeedsVersion13AndAKey()
    {
        QFETCH(QByteArray, headers);
        QFETCH(QByteArray, status);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server_->port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + headers + "\r\n");
        QByteArray answer;
        (void)QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                return answer.size() >= status.size();
            },
            5000);
        QVERIFY2(answer.startsWith(status), answer.constData());
    }

    void randomBytesNeverBreakTheReader()
    {
        // Whatever arrives, the reader ends in a failure or keeps going; it never crashes,
        // and it never holds more than the message limit.
        QRandomGenerator random(20241215);
        for (int round = 0; round < 3000; ++round) {
            server::WebSocketFrameReader reader({1024, 4096});
            for (int piece = 0; piece < 8 && !reader.failed(); ++piece) {
                // Sizes run from 1 to 63, so the first byte exists without a check while the
                // second needs one. Short pieces also split headers between calls to feed().
                QByteArray bytes(random.bounded(1, 64), '\0');
                for (char& byte : bytes)
                    byte = char(random.bounded(256));
                if (random.bounded(2))
                    bytes[0] = char((bytes[0] & 0x8F) | 0x80);  // often a plausible header
                if (bytes.size() > 1 && random.bounded(2))
                    bytes[1] = char(bytes[1] | 0x80);
                reader.feed(bytes);
                QVERIFY(reader.bufferedBytes() <= 1024);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestRelayTransport)
#include "tst_relay_transport.moc"

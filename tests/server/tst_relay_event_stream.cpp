/*
 * Runs an in-process server per test and drives its relay through event streams, whose messages go
 * up as POSTs and whose answers come back on the stream. An HTTP status says only whether a POST
 * was taken; what the relay thinks of the message follows as an event, so the tests read both in
 * that order. WebSocket clients join in where the two transports must pair or share a budget. The
 * tests cover pairing, tokens, malformed and oversized input, slow readers, connection limits,
 * timeouts and shutdown, and many end by checking that the surviving clients are still served.
 */
#include "server_test_helpers.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace vorka;
using namespace vorka::test;

namespace {

const QString type = QStringLiteral("type");

// One side of a pairing on either transport, so the same checks run over every combination.
class AnyClient {
public:
    // Both transports are members, but this flag picks one for the object's whole life; the other
    // is never opened.
    explicit AnyClient(bool eventStream)
        : eventStream_(eventStream)
    {
    }
    bool open(quint16 port) { return eventStream_ ? stream_.open(port) : ws_.open(port); }
    // Over a stream the POST's 202 is checked here. A failed QCOMPARE returns from this helper
    // alone: the test is marked failed, yet its caller runs on to its next step.
    void send(const QByteArray& text)
    {
        if (eventStream_)
            QCOMPARE(stream_.post(text), 202);
        else
            ws_.sendText(text);
    }
    // Gives the payload as raw bytes, so a test can compare it byte for byte; next() parses the
    // same bytes. Text that is not a JSON object becomes an empty object, whose missing type then
    // fails the caller's comparison.
    QByteArray nextText() { return eventStream_ ? stream_.nextText() : ws_.nextFrame().payload; }
    QJsonObject next() { return QJsonDocument::fromJson(nextText()).object(); }
    // Aborts the socket without a WebSocket closing handshake, so the server has to notice the
    // lost connection by itself.
    void leave()
    {
        if (eventStream_)
            stream_.socket().abort();
        else
            ws_.socket().abort();
    }

private:
    bool eventStream_;
    EventStreamClient stream_;
    RawWsClient ws_;
};

}  // namespace

// The relay over an event stream and POSTs: the same sessions, roles, answers and limits as
// over WebSocket, under the same hostile inputs.
class TestRelayEventStream : public QObject {
    Q_OBJECT

private:
    // Empty until startServer() has run; port() dereferences it, so a test starts the server
    // before it opens a client.
    std::unique_ptr<InProcessServer> server_;

    bool startServer(server::ServerOptions options = {})
    {
        server_ = std::make_unique<InProcessServer>(std::move(options));
        return server_->started();
    }
    quint16 port() const { return server_->port(); }

    // Opens the stream, asks for a session and returns the code from the relay's answer. When
    // opening or posting fails the result is an empty string, which callers catch by checking for
    // six characters.
    QString hostOnStream(EventStreamClient& host)
    {
        if (!host.open(port()) || host.send({{type, QStringLiteral("host_create")}}) != 202)
            return {};
        return host.next().value(QStringLiteral("code")).toString();
    }

    // After whatever was refused, the stream still takes messages.
    static void expectStillServed(EventStreamClient& stream)
    {
        QCOMPARE(stream.post(R"({"type":"host_create"})"), 202);
        QCOMPARE(stream.next().value(type).toString(), QStringLiteral("hosted"));
    }

private slots:
    // Qt Test calls this after every test function and every data row, also when a check has
    // returned early, so no server or session carries over to the next.
    void cleanup() { server_.reset(); }

    void pairsAcrossTransportsAndRelaysVerbatim_data()
    {
        QTest::addColumn<bool>("hostOnStream");
        QTest::addColumn<bool>("phoneOnStream");
        QTest::newRow("host WebSocket, phone stream") << false << true;
        QTest::newRow("host stream, phone WebSocket") << true << false;
        QTest::newRow("both on streams") << true << true;
    }
    void pairsAcrossTransportsAndRelaysVerbatim()
    {
        QFETCH(bool, hostOnStream);
        QFETCH(bool, phoneOnStream);
        QVERIFY(startServer());
        AnyClient host(hostOnStream);
        QVERIFY(host.open(port()));
        host.send(R"({"type":"host_create"})");
        const QString code = host.next().value(QStringLiteral("code")).toString();
        QCOMPARE(code.size(), 6);

        AnyClient phone(phoneOnStream);
        QVERIFY(phone.open(port()));
        phone.send(compactJson(joinMessage(code)));
        QCOMPARE(phone.next().value(type).toString(), QStringLiteral("joined"));
        QCOMPARE(host.next().value(type).toString(), QStringLiteral("peer_joined"));

        // The double space, the member order and the non-ASCII key would not all survive parsing
        // and writing the JSON anew, so an exact match shows the text was passed on untouched. In
        // this raw literal \r\n are JSON escapes, not line breaks.
        const QByteArray offer = R"({"sdp":"v=0\r\na=x","type":"offer",  "sdpType":"offer","é":1})";
        phone.send(offer);
        QCOMPARE(host.nextText(), offer);
        const QByteArray answer = R"({"type":"answer","sdp":"v=0\r\n","sdpType":"answer"})";
        host.send(answer);
        QCOMPARE(phone.nextText(), answer);
        // Line breaks are JSON whitespace; on a stream they arrive as LF, meaning unchanged.
        phone.send("{\"type\":\"ice\",\r\n\"candidate\":{}}");
        // The receiver's transport decides. An event stream carries each line in its own data
        // field and the reader joins them with LF, so CR LF turns into LF; a WebSocket frame keeps
        // both bytes.
        QCOMPARE(host.nextText(),
            hostOnStream ? QByteArray("{\"type\":\"ice\",\n\"candidate\":{}}")
                         : QByteArray("{\"type\":\"ice\",\r\n\"candidate\":{}}"));

        // The phone's connection ends: the host hears it and the seat is free again.
        phone.leave();
        QCOMPARE(host.next().value(type).toString(), QStringLiteral("peer_left"));
        AnyClient second(phoneOnStream);
        QVERIFY(second.open(port()));
        second.send(compactJson(joinMessage(code)));
        QCOMPARE(second.next().value(type).toString(), QStringLiteral("joined"));
        QCOMPARE(host.next().value(type).toString(), QStringLiteral("peer_joined"));
        // The two ends differ: a leaving phone gives the host peer_left and the session stays open
        // under the same code, while a leaving host sends the phone bye.
        host.leave();
        QCOMPARE(second.next().value(type).toString(), QStringLiteral("bye"));
    }

    void theStreamAnswersAsAnEventStream()
    {
        QVERIFY(startServer());
        EventStreamClient stream;
        QVERIFY(stream.open(port()));
        QVERIFY(stream.head().contains("Content-Type: text/event-stream"));
        QVERIFY(stream.head().contains("Cache-Control: no-store"));
        // The token tests below depend on this length when they alter index 40, cut to 43
        // characters or build a wrong token of 44.
        QCOMPARE(stream.token().size(), 44);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$"))
                    .match(QString::fromLatin1(stream.token()))
                    .hasMatch());
        EventStreamClient other;
        QVERIFY(other.open(port()));
        QVERIFY(other.token() != stream.token());
        QCOMPARE(server_->server().eventStreamCount(), 2);

        // Another method, or a body, is not a stream's opening.
        QCOMPARE(EventStreamClient::rawStatus(port(), "POST /relay/events HTTP/1.1\r\nContent-Length: 0\r\n\r\n"), 405);
        QCOMPARE(
            EventStreamClient::rawStatus(port(), "GET /relay/events HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}"), 405);
        QCOMPARE(EventStreamClient::rawStatus(port(), "GET /relay/send HTTP/1.1\r\n\r\n"), 405);
    }

    void postsNeedTheirStreamsToken()
    {
        QVERIFY(startServer());
        EventStreamClient stream;
        QVERIFY(stream.open(port()));
        const QByteArray hostCreate = R"({"type":"host_create"})";
        QByteArray altered = stream.token();
        // Swaps one character for a different one, whatever it was, so this token keeps the right
        // length and alphabet and differs in a single place.
        altered[40] = altered[40] == 'A' ? 'B' : 'A';
        for (const QByteArray& token : {QByteArray(), QByteArray(""), QByteArray("x"), altered, stream.token().left(43),
                 stream.token() + 'A', QByteArray(44, 'A')}) {
            QCOMPARE(EventStreamClient::postWithToken(port(), token, hostCreate), 401);
        }
        // The refused POSTs must leave no trace: no event on the real stream, and no session made
        // from the host_create each of them carried.
        QVERIFY(stream.staysQuiet());
        QCOMPARE(server_->server().relay().sessionCount(), 0);
        QCOMPARE(stream.post(hostCreate), 202);
        QCOMPARE(stream.next().value(type).toString(), QStringLiteral("hosted"));

        // The token dies with its stream, and the session with it; a new stream is a new client.
        const QByteArray token = stream.token();
        stream.socket().abort();
        // The server learns of the abort only when its event loop runs, so this polls. Once the
        // session is gone the old token can be tried without a race.
        QTRY_COMPARE(server_->server().relay().sessionCount(), 0);
        QCOMPARE(EventStreamClient::postWithToken(port(), token, hostCreate), 401);
        QCOMPARE(server_->server().eventStreamCount(), 0);
    }

    void badMessagesGetTheRelaysErrorsAndTheStreamLives_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");  // on the stream; empty when nothing comes
        QTest::newRow("not JSON") << QByteArray("{type") << 202 << "invalid_json";
        QTest::newRow("empty") << QByteArray() << 202 << "invalid_json";
        // Neither of the two values wins: were the last one taken, this would create a session.
        QTest::newRow("duplicate member")
            << QByteArray(R"({"type":"join","type":"host_create"})") << 202 << "invalid_json";
        QTest::newRow("array") << QByteArray("[]") << 202 << "not_an_object";
        QTest::newRow("no type") << QByteArray(R"({"kind":"x"})") << 202 << "missing_type";
        // A type the relay itself sends is still unknown when it comes from a client.
        QTest::newRow("unknown type") << QByteArray(R"({"type":"hosted"})") << 202 << "unknown_type";
        QTest::newRow("out of place") << QByteArray(R"({"type":"offer"})") << 202 << "out_of_place";
        QTest::newRow("not UTF-8") << QByteArray("{\"type\":\"\xff\"}") << 400 << "";
        // The padding alone is 262,144 bytes, exactly 256 KiB, so the JSON around it takes the
        // body over the limit.
        QTest::newRow("over 256 KiB") << compactJson(
            {{type, QStringLiteral("ice")}, {QStringLiteral("pad"), QString(256 * 1024, QLatin1Char('x'))}})
                                      << 413 << "";
    }
    void badMessagesGetTheRelaysErrorsAndTheStreamLives()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QVERIFY(startServer());
        EventStreamClient stream;
        QVERIFY(stream.open(port()));
        QCOMPARE(stream.post(body), status);
        // These bodies are turned down by HTTP status alone, so the stream must stay silent; the
        // other rows get 202 and their error as an event.
        if (reason.isEmpty()) {
            QVERIFY(stream.staysQuiet());
        } else {
            const QJsonObject error = stream.next();
            QCOMPARE(error.value(type).toString(), QStringLiteral("error"));
            QCOMPARE(error.value(QStringLiteral("reason")).toString(), reason);
        }
        expectStillServed(stream);
    }

    void aHugeDeclaredBodyIsRefusedBeforeItArrives()
    {
        QVERIFY(startServer());
        EventStreamClient stream;
        QVERIFY(stream.open(port()));
        // Declares 1 GiB but sends a single byte, so a 413 can only come from the declared length,
        // not from counting what arrived.
        const QByteArray request = "POST /relay/send HTTP/1.1\r\nAuthorization: Bearer " + stream.token()
            + "\r\nContent-Length: 1073741824\r\n\r\n{";
        QCOMPARE(EventStreamClient::rawStatus(port(), request), 413);
        expectStillServed(stream);
    }

    void aStreamThatNeverReadsIsClosedAndItsHostGoesOn()
    {
        QVERIFY(startServer());
        RawWsClient host;
        QVERIFY(host.open(port()));
        host.sendText(R"({"type":"host_create"})");
        const QString code = host.nextJson().value(QStringLiteral("code")).toString();
        EventStreamClient phone;
        QVERIFY(phone.open(port()));
        QCOMPARE(phone.send(joinMessage(code)), 202);
        QCOMPARE(phone.next().value(type).toString(), QStringLiteral("joined"));
        QCOMPARE(host.nextJson().value(type).toString(), QStringLiteral("peer_joined"));

        // The phone reads nothing more while the host sends 40 MiB for it: without a bound the
        // server would keep it all.
        phone.socket().setReadBufferSize(4096);
        const QByteArray message = compactJson(
            {{type, QStringLiteral("ice")}, {QStringLiteral("pad"), QString(200 * 1024, QLatin1Char('x'))}});
        // 200 messages of about 200 KiB make up the 40 MiB, each below the 256 KiB limit so that
        // size is no reason to refuse one. The short wait runs the event loop, which sends the
        // data and keeps the socket state current.
        for (int i = 0; i < 200 && host.socket().state() == QAbstractSocket::ConnectedState; ++i) {
            host.sendText(message);
            QTest::qWait(2);
        }
        // The first thing the host hears is peer_left, so none of its own messages earned it an
        // error.
        QCOMPARE(host.nextJson(10000).value(type).toString(), QStringLiteral("peer_left"));
        QCOMPARE(host.socket().state(), QAbstractSocket::ConnectedState);
        QTRY_COMPARE(server_->server().eventStreamCount(), 0);

        // The seat is free for the next phone.
        EventStreamClient next;
        QVERIFY(next.open(port()));
        QCOMPARE(next.send(joinMessage(code)), 202);
        QCOMPARE(next.next().value(type).toString(), QStringLiteral("joined"));
    }

    void aFloodOfStreamsLeavesRoomForAPair()
    {
        server::ServerOptions options;
        options.connectionLimits.maxConnections = 6;
        options.connectionLimits.maxConnectionsPerAddress = 3;
        QVERIFY(startServer(std::move(options)));

        // One address gets only its share.
        std::vector<std::unique_ptr<EventStreamClient>> flood;
        for (int i = 0; i < 3; ++i) {
            flood.push_back(std::make_unique<EventStreamClient>());
            QVERIFY(flood.back()->open(port(), QHostAddress(QStringLiteral("127.0.0.2"))));
        }
        EventStreamClient fourth;
        QVERIFY(!fourth.open(port(), QHostAddress(QStringLiteral("127.0.0.2")), 2000));
        // Idle streams from other addresses fill the server.
        for (int i = 0; i < 3; ++i) {
            flood.push_back(std::make_unique<EventStreamClient>());
            QVERIFY(flood.back()->open(port(), QHostAddress(QStringLiteral("127.0.0.%1").arg(i + 3))));
        }

        // A host and a phone still pair: the oldest idle streams make room, each POST too.
        EventStreamClient host;
        const QString code = hostOnStream(host);
        QCOMPARE(code.size(), 6);
        EventStreamClient phone;
        QVERIFY(phone.open(port()));
        QCOMPARE(phone.send(joinMessage(code)), 202);
        QCOMPARE(phone.next().value(type).toString(), QStringLiteral("joined"));
        QCOMPARE(host.next().value(type).toString(), QStringLiteral("peer_joined"));
        // flood[0] was opened first, so it is the oldest idle stream and must be among those
        // closed. The host and the phone hold roles and stay connected.
        QVERIFY(flood[0]->waitDisconnected());
        QCOMPARE(host.socket().state(), QAbstractSocket::ConnectedState);
        QCOMPARE(phone.socket().state(), QAbstractSocket::ConnectedState);
        const QByteArray offer = R"({"type":"offer","sdp":"v=0"})";
        QCOMPARE(phone.post(offer), 202);
        QCOMPARE(host.nextText(), offer);
    }

    void streamsWithoutARoleAreClosedAfterTheTimeout()
    {
        server::ServerOptions options;
        options.relayLimits.roleTimeoutMs = 1000;
        QVERIFY(startServer(std::move(options)));
        EventStreamClient idle;
        QVERIFY(idle.open(port()));
        EventStreamClient host;
        QCOMPARE(hostOnStream(host).size(), 6);
        QVERIFY(idle.waitDisconnected(5000));
        // The token ended with the stream, so a late POST cannot bring the client back.
        QCOMPARE(idle.post(R"({"type":"host_create"})"), 401);
        // The host opened after the idle stream, so the extra half second puts it well past the
        // 1000 ms too; it stays because it has taken a role.
        QTest::qWait(500);
        QCOMPARE(host.socket().state(), QAbstractSocket::ConnectedState);
    }

    void wrongCodesCountPerAddressOnBothTransports()
    {
        server::ServerOptions options;
        options.relayLimits.wrongCodes.perClient = 2;
        QVERIFY(startServer(std::move(options)));
        EventStreamClient guesser;
        QVERIFY(guesser.open(port()));
        for (int i = 0; i < 2; ++i) {
            // No session exists, so 000000 and 000001 are both wrong and use up the budget of two;
            // the third try is rate_limited. Even then the POST gets 202, as the refusal comes
            // from the relay and not from HTTP.
            QCOMPARE(guesser.send(joinMessage(QStringLiteral("00000%1").arg(i))), 202);
            QCOMPARE(guesser.next().value(QStringLiteral("reason")).toString(), QStringLiteral("unknown_code"));
        }
        QCOMPARE(guesser.send(joinMessage(QStringLiteral("000009"))), 202);
        QCOMPARE(guesser.next().value(QStringLiteral("reason")).toString(), QStringLiteral("rate_limited"));
        RawWsClient sameAddress;
        QVERIFY(sameAddress.open(port()));
        sameAddress.sendText(compactJson(joinMessage(QStringLiteral("000009"))));
        // This client has not guessed before, yet its first try is refused: the budget belongs to
        // the address, not to the connection or the transport.
        QCOMPARE(sameAddress.nextJson().value(QStringLiteral("reason")).toString(), QStringLiteral("rate_limited"));
    }

    void stoppingTheServerEndsTheStreams()
    {
        QVERIFY(startServer());
        EventStreamClient stream;
        QVERIFY(stream.open(port()));
        // Destroys the server while the stream is open, so the client must see its connection end;
        // cleanup() then resets an empty pointer, which does nothing.
        server_.reset();
        QVERIFY(stream.waitDisconnected());
    }
};

QTEST_GUILESS_MAIN(TestRelayEventStream)
#include "tst_relay_event_stream.moc"

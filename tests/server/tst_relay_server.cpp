/*
 * Drives a relay in the test's own process through WebSocket clients and checks the pairing
 * protocol from both ends: how a host gets a code, how a phone joins with it, what is passed on or
 * refused, and what one side hears when the other leaves. A new server is started before each
 * test, and the tests of automatic joining start it again with that option on. Small helpers bring
 * the clients to a hosted or paired state with the answers already read. Order matters after that,
 * since a message left unread would be taken for the next answer. The server's time is a plain
 * member, so waiting periods pass without a wait.
 */
#include "server_test_helpers.h"

#include <QRegularExpression>
#include <QTest>

using namespace vorka;
using namespace vorka::test;

namespace {

const QString type = QStringLiteral("type");

}  // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, and a
// slot ending in _data supplies the rows for the slot it is named after. Helpers therefore belong
// in the plain private section.
class TestRelayServer : public QObject {
    Q_OBJECT

private:
    // The clients are locals of the tests, so they are gone by the time cleanup() destroys the
    // server.
    std::unique_ptr<InProcessServer> server_;
    qint64 now_ = 0;  // the relay's clock in these tests

    // A host with a fresh session; returns its code.
    QString hostSession(WsTestClient& host)
    {
        if (!host.waitConnected())
            return {};
        host.sendType(QStringLiteral("host_create"));
        const QJsonObject hosted = host.next();
        // An empty string covers both a failed connection and an answer other than "hosted".
        return hosted.value(type).toString() == QLatin1String("hosted") ? hosted.value("code").toString() : QString();
    }

    // A phone joined to the code, with "joined" and "peer_joined" already taken off both queues.
    bool joinPhone(WsTestClient& phone, WsTestClient& host, const QString& code)
    {
        if (!phone.waitConnected())
            return false;
        phone.send(joinMessage(code));
        // The host's queue is read only after the phone got "joined", so a refused phone costs no
        // message of the host's.
        return phone.next().value(type) == QLatin1String("joined") && host.next().value(type) == "peer_joined";
    }

    // A test that needs the option calls this a second time, after init(), so it must undo the
    // first start completely. Clients have to be created afterwards, because they take their URL
    // from the current server.
    bool startServer(bool devAutoJoin)
    {
        // Destroys the old server before the new one is built; the assignment below alone would
        // let them overlap.
        server_.reset();
        now_ = 0;
        server::ServerOptions options;
        // Small enough to reach with a few messages. The tests that count attempts (three, then a
        // refusal, or five without one) depend on this number.
        options.relayLimits.wrongCodes.perClient = 3;
        options.relayLimits.wrongCodes.windowMs = 60000;
        // Asks for now_ at every call, so that moving it in a test takes effect in the running
        // server.
        options.clock = [this] { return now_; };
        options.devAutoJoin = devAutoJoin;
        server_ = std::make_unique<InProcessServer>(std::move(options));
        return server_->started();
    }

private slots:
    void init() { QVERIFY(startServer(false)); }
    void cleanup() { server_.reset(); }

    void hostCreateAnswersWithSixRandomDigits()
    {
        WsTestClient first(server_->url("/ws"));
        WsTestClient second(server_->url("/ws"));
        const QString a = hostSession(first);
        const QString b = hostSession(second);
        static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
        QVERIFY2(sixDigits.match(a).hasMatch(), qPrintable(a));
        QVERIFY2(sixDigits.match(b).hasMatch(), qPrintable(b));
        // Both hosts are still connected, so these are two live sessions, and a phone could not
        // tell them apart by the same code.
        QVERIFY(a != b);
        QCOMPARE(server_->server().relay().sessionCount(), 2);
    }

    void phoneJoinsAndMessagesAreRelayedVerbatimBothWays()
    {
        WsTestClient host(server_->url("/ws"));
        WsTestClient phone(server_->url("/ws"));
        const QString code = hostSession(host);
        QVERIFY(!code.isEmpty());
        QVERIFY(joinPhone(phone, host, code));

        // Odd spacing, member order and extra members must all arrive untouched.
        const QStringList fromPhone {
            QStringLiteral(
                R"({ "type": "offer", "sdp": "v=0\r\no=- 1 2 IN IP4 0.0.0.0\r\n", "sdpType": "offer", "x": [1,2] })"),
            QStringLiteral(
                R"({"candidate":{"candidate":"candidate:1 1 UDP 2 192.0.2.1 5000 typ host","sdpMid":"0","sdpMLineIndex":0},"type":"ice"})"),
            QStringLiteral(R"({"type":"bye"})"),
        };
        for (const QString& text : fromPhone) {
            // Compares the raw text and not parsed JSON: a relay that parsed a message and wrote
            // it out again would lose the spacing and fail here.
            phone.sendText(text);
            QCOMPARE(host.nextText(), text);
        }
        const QStringList fromHost {
            QStringLiteral(R"({"type":"answer","sdp":"v=0\r\n","sdpType":"answer"})"),
            QStringLiteral(
                R"({"type":"ice","candidate":{"candidate":"candidate:2","sdpMid":null,"sdpMLineIndex":null}})"),
            // The host asks the phone to stop and restart its video while nobody sees it.
            QStringLiteral(R"({"type":"pause"})"),
            QStringLiteral(R"({ "type" : "resume", "why": "shown" })"),
            QStringLiteral(R"({"type":"bye"})"),
        };
        // The phone's "bye" above was relayed like any other message and did not end the pairing,
        // so the host's messages still get through.
        for (const QString& text : fromHost) {
            host.sendText(text);
            QCOMPARE(phone.nextText(), text);
        }
        // Shows that nothing was delivered twice or echoed to its sender.
        QVERIFY(host.staysQuiet(50));
        QVERIFY(phone.staysQuiet(50));
    }

    void wrongDirectionAndOutOfPlaceMessagesAreRefused()
    {
        WsTestClient host(server_->url("/ws"));
        WsTestClient phone(server_->url("/ws"));
        const QString code = hostSession(host);

        // With no phone joined, late answers, candidates and farewells just vanish.
        host.send({{type, "answer"}, {"sdp", "v=0"}});
        host.send({{type, "ice"}, {"candidate", QJsonObject {{"candidate", "candidate:1"}}}});
        host.sendType(QStringLiteral("pause"));
        host.sendType(QStringLiteral("resume"));
        host.sendType(QStringLiteral("bye"));
        // These types are allowed for a host, so it gets no error even though nobody is there to
        // receive them.
        QVERIFY(host.staysQuiet());

        QVERIFY(phone.waitConnected());
        // This client has no role yet, so its offer is refused rather than dropped. The refusal
        // does not stop the same connection from joining next.
        phone.send({{type, "offer"}, {"sdp", "v=0"}});
        QCOMPARE(phone.next().value("reason").toString(), QStringLiteral("out_of_place"));
        QVERIFY(joinPhone(phone, host, code));

        // From here on both have a role, and each sends what belongs to the other: offers come
        // from the phone, while answers, "pause" and "resume" come from the host.
        host.send({{type, "offer"}, {"sdp", "v=0"}});
        QCOMPARE(host.next().value("reason").toString(), QStringLiteral("out_of_place"));
        phone.send({{type, "answer"}, {"sdp", "v=0"}});
        QCOMPARE(phone.next().value("reason").toString(), QStringLiteral("out_of_place"));
        for (const char* hostOnly : {"pause", "resume"}) {
            phone.sendType(QString::fromLatin1(hostOnly));
            QCOMPARE(phone.next().value("reason").toString(), QStringLiteral("out_of_place"));
        }
        // Even the right code is refused now, because a joined phone cannot join again; nor can it
        // become a host, as the next message shows.
        phone.send(joinMessage(code));
        QCOMPARE(phone.next().value("reason").toString(), QStringLiteral("out_of_place"));
        phone.sendType(QStringLiteral("host_create"));
        QCOMPARE(phone.next().value("reason").toString(), QStringLiteral("out_of_place"));
        // None of the refused messages may have been passed on before the error went back.
        QVERIFY(host.staysQuiet(50));
    }

    void secondPhoneIsRefusedAndFirstKeepsTheSession()
    {
        WsTestClient host(server_->url("/ws"));
        WsTestClient phone(server_->url("/ws"));
        WsTestClient intruder(server_->url("/ws"));
        const QString code = hostSession(host);
        QVERIFY(joinPhone(phone, host, code));

        QVERIFY(intruder.waitConnected());
        intruder.send(joinMessage(code));
        // The code is right, so the reason is a different one from that for a wrong code.
        QCOMPARE(intruder.next(), (QJsonObject {{type, "error"}, {"reason", "session_full"}}));
        QVERIFY(host.staysQuiet(50));

        // The attempt must leave the first pairing working, not just unannounced to the host.
        phone.send({{type, "offer"}, {"sdp", "v=0"}});
        QCOMPARE(host.next().value(type).toString(), QStringLiteral("offer"));
    }

    void wrongCodesAreRefusedThenRateLimitedPerAddress()
    {
        WsTestClient host(server_->url("/ws"));
        WsTestClient guesser(server_->url("/ws"));
        const QString code = hostSession(host);
        QVERIFY(guesser.waitConnected());

        // Gives a code that is sure to be wrong: 000000, or 000001 should the host have drawn
        // 000000 itself.
        const QString wrong = code == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
        guesser.send(joinMessage(wrong));
        QCOMPARE(guesser.next(), (QJsonObject {{type, "error"}, {"reason", "unknown_code"}}));
        guesser.send({{type, "join"}, {"code", code.toInt()}});  // a number is not the code
        QCOMPARE(guesser.next().value("reason").toString(), QStringLiteral("unknown_code"));
        // A join without any code is the third failure and uses up the limit.
        guesser.sendType(QStringLiteral("join"));
        QCOMPARE(guesser.next().value("reason").toString(), QStringLiteral("unknown_code"));

        // The limit (3 in this test) is reached: even the right code is refused, from any
        // connection of the same address, and the host hears nothing.
        guesser.send(joinMessage(code));
        QCOMPARE(guesser.next(), (QJsonObject {{type, "error"}, {"reason", "rate_limited"}}));
        WsTestClient sameAddress(server_->url("/ws"));
        QVERIFY(sameAddress.waitConnected());
        sameAddress.send(joinMessage(code));
        QCOMPARE(sameAddress.next().value("reason").toString(), QStringLiteral("rate_limited"));
        QVERIFY(host.staysQuiet(50));

        // Once the failures have left the window, the address may try again.
        now_ += 60000;
        // The failures date from time 0 and the window is 60000 ms, so at 60000 they no longer
        // count. The refused connection was kept open and can be used again.
        guesser.send(joinMessage(code));
        QCOMPARE(guesser.next().value(type).toString(), QStringLiteral("joined"));
        QCOMPARE(host.next().value(type).toString(), QStringLiteral("peer_joined"));
    }

    void phoneLeavingTellsHostAndFreesTheSeat()
    {
        WsTestClient host(server_->url("/ws"));
        const QString code = hostSession(host);
        {
            // The end of the scope closes the phone's connection without a "bye", as when a phone
            // simply disappears.
            WsTestClient phone(server_->url("/ws"));
            QVERIFY(joinPhone(phone, host, code));
        }
        // Has to be read before the next joinPhone(), which would otherwise find "peer_left" where
        // it expects "peer_joined".
        QCOMPARE(host.next(), (QJsonObject {{type, "peer_left"}}));

        WsTestClient nextPhone(server_->url("/ws"));
        QVERIFY(joinPhone(nextPhone, host, code));
    }

    void hostLeavingSaysByeToPhoneAndFreesTheCode()
    {
        // Held by pointer so that the test can end the host's connection halfway while the phone
        // stays.
        auto host = std::make_unique<WsTestClient>(server_->url("/ws"));
        WsTestClient phone(server_->url("/ws"));
        const QString code = hostSession(*host);
        QVERIFY(joinPhone(phone, *host, code));

        host.reset();
        QCOMPARE(phone.next(), (QJsonObject {{type, "bye"}}));
        // Polls for the count, so the test does not depend on whether the session is removed
        // before or after "bye" is sent.
        QTRY_COMPARE(server_->server().relay().sessionCount(), 0);

        // The phone is back to square one: it may not talk into the ended session.
        phone.send({{type, "offer"}, {"sdp", "v=0"}});
        QCOMPARE(phone.next().value("reason").toString(), QStringLiteral("out_of_place"));
        // The answer changes from "out_of_place" to "unknown_code": the phone has no role any more
        // and may join, but the code is gone.
        phone.send(joinMessage(code));
        QCOMPARE(phone.next().value("reason").toString(), QStringLiteral("unknown_code"));
    }

    void newHostCreateEndsTheOldSession()
    {
        WsTestClient host(server_->url("/ws"));
        WsTestClient phone(server_->url("/ws"));
        const QString oldCode = hostSession(host);
        QVERIFY(joinPhone(phone, host, oldCode));

        // Sent on the same connection, so the new session replaces the old one and the count below
        // stays at 1.
        host.sendType(QStringLiteral("host_create"));
        const QJsonObject hosted = host.next();
        QCOMPARE(hosted.value(type).toString(), QStringLiteral("hosted"));
        const QString newCode = hosted.value("code").toString();
        QCOMPARE(phone.next(), (QJsonObject {{type, "bye"}}));
        QCOMPARE(server_->server().relay().sessionCount(), 1);

        WsTestClient late(server_->url("/ws"));
        QVERIFY(late.waitConnected());
        if (newCode != oldCode) {  // one chance in a million that the draw repeats
            late.send(joinMessage(oldCode));
            QCOMPARE(late.next().value("reason").toString(), QStringLiteral("unknown_code"));
        }
        // The old phone may join the new session.
        QVERIFY(joinPhone(phone, host, newCode));
    }

    void autoJoinTakesTheNewestWaitingSession()
    {
        // Replaces the server from init(), which was started without the option.
        QVERIFY(startServer(true));
        WsTestClient older(server_->url("/ws"));
        WsTestClient newer(server_->url("/ws"));
        // The order of these two calls decides which session is newer, not the order in which the
        // clients were created.
        QVERIFY(!hostSession(older).isEmpty());
        QVERIFY(!hostSession(newer).isEmpty());

        WsTestClient phone(server_->url("/ws"));
        QVERIFY(joinPhone(phone, newer, QStringLiteral("auto")));
        QVERIFY(older.staysQuiet(50));
        const QString offer = QStringLiteral(R"({"type":"offer","sdp":"v=0","sdpType":"offer"})");
        phone.sendText(offer);
        QCOMPARE(newer.nextText(), offer);

        // A host that starts over gets a new session, which is now the newest.
        older.sendType(QStringLiteral("host_create"));
        // Reads the answer here because hostSession() was not used; left in the queue, it would
        // break the joinPhone() below.
        QCOMPARE(older.next().value(type).toString(), QStringLiteral("hosted"));
        WsTestClient second(server_->url("/ws"));
        QVERIFY(joinPhone(second, older, QStringLiteral("auto")));
    }

    void autoJoinSkipsTakenSessionsAndRetriesAreNotWrongCodes()
    {
        QVERIFY(startServer(true));
        WsTestClient waiting(server_->url("/ws"));
        WsTestClient taken(server_->url("/ws"));
        QVERIFY(!hostSession(waiting).isEmpty());
        // Hosted second, so this is the newest session. Once a phone has joined it by its code,
        // "auto" must pass over it and pick the older one.
        const QString takenCode = hostSession(taken);
        WsTestClient typedPhone(server_->url("/ws"));
        QVERIFY(joinPhone(typedPhone, taken, takenCode));

        WsTestClient autoPhone(server_->url("/ws"));
        QVERIFY(joinPhone(autoPhone, waiting, QStringLiteral("auto")));
        QVERIFY(taken.staysQuiet(50));

        // Nothing waits now. The simulated phone keeps asking; more tries than the wrong-code
        // limit (3 here) must not lock its address out.
        WsTestClient early(server_->url("/ws"));
        QVERIFY(early.waitConnected());
        // Five tries against a limit of three: the last two would be answered with "rate_limited"
        // if these failures counted.
        for (int attempt = 0; attempt < 5; ++attempt) {
            early.send(joinMessage(QStringLiteral("auto")));
            QCOMPARE(early.next(), (QJsonObject {{type, "error"}, {"reason", "unknown_code"}}));
        }
        WsTestClient late(server_->url("/ws"));
        QVERIFY(!hostSession(late).isEmpty());
        // The same connection that was turned down five times gets in as soon as a host waits.
        QVERIFY(joinPhone(early, late, QStringLiteral("auto")));
    }

    void autoIsAWrongCodeWithoutTheOption()
    {
        WsTestClient host(server_->url("/ws"));
        QVERIFY(!hostSession(host).isEmpty());
        WsTestClient phone(server_->url("/ws"));
        QVERIFY(phone.waitConnected());
        // Without the option "auto" is a code like any other, so three tries use up the limit and
        // the fourth is refused as "rate_limited".
        for (int attempt = 0; attempt < 3; ++attempt) {
            phone.send(joinMessage(QStringLiteral("auto")));
            QCOMPARE(phone.next(), (QJsonObject {{type, "error"}, {"reason", "unknown_code"}}));
        }
        phone.send(joinMessage(QStringLiteral("auto")));
        QCOMPARE(phone.next().value("reason").toString(), QStringLiteral("rate_limited"));
        QVERIFY(host.staysQuiet(50));
    }

    void badFramesGetAnErrorAndTheConnectionLives_data()
    {
        QTest::addColumn<QString>("frame");  // empty means a binary frame
        QTest::addColumn<QString>("reason");
        QTest::newRow("binary") << QString() << "binary_frame";
        QTest::newRow("array") << "[]"
                               << "not_an_object";
        QTest::newRow("number") << "42"
                                << "not_an_object";
        QTest::newRow("null") << "null"
                              << "not_an_object";
        QTest::newRow("not json") << "hello"
                                  << "invalid_json";
        // The closing brace is missing.
        QTest::newRow("truncated") << R"({"type":"host_create")"
                                   << "invalid_json";
        QTest::newRow("missing type") << R"({"code":"123456"})"
                                      << "missing_type";
        QTest::newRow("type not a string") << R"({"type":7})"
                                           << "missing_type";
        QTest::newRow("unknown type") << R"({"type":"dance"})"
                                      << "unknown_type";
        // A type that the relay itself sends is as unknown as an invented one when it comes from a
        // client.
        QTest::newRow("server-only type") << R"({"type":"hosted","code":"123456"})"
                                          << "unknown_type";
        // JSON has no \x escape, and the raw string hands the backslash to the server as it
        // stands.
        QTest::newRow("non-standard escape") << R"({"type":"host_\x41create"})"
                                             << "invalid_json";
        // Parsers differ on which of two equal members counts, so the message is refused instead
        // of being read one way or the other.
        QTest::newRow("member given twice") << R"({"type":"join","type":"host_create"})"
                                            << "invalid_json";
        // The padding alone is 262144 characters, which is 256 KiB, and the 23 characters around
        // it take the message over the limit.
        QTest::newRow("over 256 KiB")
            << QStringLiteral(R"({"type":"ice","pad":"%1"})").arg(QString(256 * 1024, QLatin1Char('a')))
            << "message_too_large";
    }
    void badFramesGetAnErrorAndTheConnectionLives()
    {
        QFETCH(QString, frame);
        QFETCH(QString, reason);
        WsTestClient client(server_->url("/ws"));
        QVERIFY(client.waitConnected());
        if (frame.isEmpty())
            client.socket().sendBinaryMessage(QByteArray("\x01\x02", 2));
        else
            client.sendText(frame);
        QCOMPARE(client.next(), (QJsonObject {{type, "error"}, {"reason", reason}}));
        // Hosting over the same connection shows that it survived and that the bad frame gave it
        // no role.
        client.sendType(QStringLiteral("host_create"));
        QCOMPARE(client.next().value(type).toString(), QStringLiteral("hosted"));
    }

    void hugeMessageClosesOnlyItsOwnConnection()
    {
        WsTestClient host(server_->url("/ws"));
        const QString code = hostSession(host);
        WsTestClient flooder(server_->url("/ws"));
        QVERIFY(flooder.waitConnected());
        // At 2 MiB this is far beyond the frame that is merely answered with "message_too_large";
        // here the connection itself is closed.
        flooder.sendText(QString(2 * 1024 * 1024, QLatin1Char('x')));
        QVERIFY(flooder.waitDisconnected());
        QCOMPARE(flooder.socket().closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);

        WsTestClient phone(server_->url("/ws"));
        // The host was connected throughout, and its session must still accept a phone after the
        // other client was cut off.
        QVERIFY(joinPhone(phone, host, code));
    }

    void otherPathsAreNotWebSockets()
    {
        WsTestClient wrongPath(server_->url("/other"));
        QSignalSpy connected(&wrongPath.socket(), &QWebSocket::connected);
        // The overload has to be named because error is both a getter and a signal in QWebSocket.
        QSignalSpy failed(&wrongPath.socket(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
        QVERIFY(failed.wait(5000));
        // The wait above ends with the failure, so by now a handshake that succeeded would have
        // been counted.
        QCOMPARE(connected.count(), 0);

        // The right path but a plain HTTP request: 426 tells the client that it has to upgrade the
        // connection.
        const HttpResult plain = httpRequest("GET", server_->url("/ws", "http"), {}, {});
        QCOMPARE(plain.status, 426);
    }
};

QTEST_GUILESS_MAIN(TestRelayServer)
#include "tst_relay_server.moc"

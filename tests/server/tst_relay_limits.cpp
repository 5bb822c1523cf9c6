#include "server_test_helpers.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace vorka;
using namespace vorka::test;

namespace {

const QString type = QStringLiteral("type");

}  // namespace

// What the server does when clients take more than their share: connections per address and
// in all, connections that never take a role, and wrong codes spread over the whole server.
class TestRelayLimits : public QObject {
    Q_OBJECT

private:
    static std::unique_ptr<InProcessServer> startServer(server::ServerOptions options)
    {
        return std::make_unique<InProcessServer>(std::move(options));
    }

    static QString hostSession(RawWsClient& host)
    {
        host.sendText(R"({"type":"host_create"})");
        return host.nextJson().value("code").toString();
    }

    // Opens a session on host and joins it with phone; the host's "peer_joined" stays unread.
    static void pair(quint16 port, RawWsClient& host, RawWsClient& phone)
    {
        QVERIFY(host.open(port));
        const QString code = hostSession(host);
        QVERIFY(phone.open(port));
        phone.sendText(compactJson(joinMessage(code)));
        QCOMPARE(phone.nextJson().value(type).toString(), QStringLiteral("joined"));
    }

private slots:
    void oneAddressGetsOnlyItsShareOfConnections()
    {
        server::ServerOptions options;
        options.connectionLimits.maxConnectionsPerAddress = 3;
        auto server = startServer(std::move(options));
        QVERIFY(server->started());

        std::vector<std::unique_ptr<RawWsClient>> clients;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<RawWsClient>());
            QVERIFY(clients.back()->open(server->port(), QHostAddress(QStringLiteral("127.0.0.2"))));
        }
        RawWsClient fourth;
        QVERIFY(!fourth.open(server->port(), QHostAddress(QStringLiteral("127.0.0.2")), 2000));

        // Another address is not affected, and a freed place can be taken again.
        RawWsClient other;
        QVERIFY(other.open(server->port(), QHostAddress(QStringLiteral("127.0.0.3"))));
        clients.front().reset();
        QTRY_COMPARE(server->server().openConnections(), 3);
        RawWsClient again;
        QVERIFY(again.open(server->port(), QHostAddress(QStringLiteral("127.0.0.2"))));
    }

    void atTheOverallLimitIdleConnectionsMakeRoomForAPair()
    {
        server::ServerOptions options;
        options.connectionLimits.maxConnections = 4;
        auto server = startServer(std::move(options));
        QVERIFY(server->started());

        // Four idle connections fill the server.
        std::vector<std::unique_ptr<RawWsClient>> idle;
        for (int i = 0; i < 4; ++i) {
            idle.push_back(std::make_unique<RawWsClient>());
            QVERIFY(idle.back()->open(server->port(), QHostAddress(QStringLiteral("127.0.0.%1").arg(i + 2))));
        }
        RawWsClient host;
        QVERIFY(host.open(server->port()));
        const QString code = hostSession(host);
        QCOMPARE(code.size(), 6);
        RawWsClient phone;
        QVERIFY(phone.open(server->port()));
        phone.sendText(compactJson(joinMessage(code)));
        QCOMPARE(phone.nextJson().value(type).toString(), QStringLiteral("joined"));
        QCOMPARE(host.nextJson().value(type).toString(), QStringLiteral("peer_joined"));
        // The two oldest idle connections went.
        QVERIFY(idle[0]->waitDisconnected());
        QVERIFY(idle[1]->waitDisconnected());
        QCOMPARE(idle[2]->socket().state(), QAbstractSocket::ConnectedState);

        // Once every place belongs to a host or phone, newcomers are refused.
        RawWsClient hostB;
        QVERIFY(hostB.open(server->port()));
        QCOMPARE(hostSession(hostB).size(), 6);
        RawWsClient hostC;
        QVERIFY(hostC.open(server->port()));
        QCOMPARE(hostSession(hostC).size(), 6);
        RawWsClient refused;
        QVERIFY(!refused.open(server->port(), {}, 2000));
        QCOMPARE(host.socket().state(), QAbstractSocket::ConnectedState);
        QCOMPARE(phone.socket().state(), QAbstractSocket::ConnectedState);
    }

    void aPeerThatStopsReadingIsDropped()
    {
        auto server = startServer({});
        QVERIFY(server->started());
        RawWsClient host;
        RawWsClient phone;
        pair(server->port(), host, phone);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(host.nextJson().value(type).toString(), QStringLiteral("peer_joined"));

        // The phone reads nothing more while the host sends 40 MiB for it: far more than the
        // sockets on both sides can hold, so without a bound the server would keep it all.
        phone.socket().setReadBufferSize(4096);
        const QByteArray message = compactJson(QJsonObject {
            {type, QStringLiteral("ice")}, {QStringLiteral("pad"), QString(200 * 1024, QLatin1Char('x'))}});
        for (int i = 0; i < 200 && host.socket().state() == QAbstractSocket::ConnectedState; ++i) {
            host.sendText(message);
            QTest::qWait(2);
        }
        QCOMPARE(host.nextJson(10000).value(type).toString(), QStringLiteral("peer_left"));
        QCOMPARE(host.socket().state(), QAbstractSocket::ConnectedState);
    }

    void connectionsWithoutARoleAreClosedAfterTheTimeout()
    {
        server::ServerOptions options;
        options.relayLimits.roleTimeoutMs = 1000;
        options.relayLimits.wrongCodes.perClient = 100;
        auto server = startServer(std::move(options));
        QVERIFY(server->started());

        RawWsClient idle;
        QVERIFY(idle.open(server->port()));
        RawWsClient guesser;  // wrong codes do not count as a role
        QVERIFY(guesser.open(server->port()));
        RawWsClient host;
        RawWsClient phone;
        pair(server->port(), host, phone);
        if (QTest::currentTestFailed())
            return;
        for (int i = 0; i < 3; ++i) {
            guesser.sendText(compactJson(joinMessage(QStringLiteral("x"))));
            QCOMPARE(guesser.nextJson().value("reason").toString(), QStringLiteral("unknown_code"));
        }

        for (RawWsClient* closed : {&idle, &guesser}) {
            const RawWsClient::Frame frame = closed->nextFrame(3000);
            QCOMPARE(frame.opcode, 0x8);
            QCOMPARE(frame.closeCode(), quint16(1008));
            QVERIFY(closed->waitDisconnected());
        }
        QCOMPARE(host.socket().state(), QAbstractSocket::ConnectedState);
        QCOMPARE(phone.socket().state(), QAbstractSocket::ConnectedState);
        QCOMPARE(host.nextJson().value(type).toString(), QStringLiteral("peer_joined"));

        // A phone whose host went is without a role again, and its time starts anew.
        host.socket().abort();
        QCOMPARE(phone.nextJson().value(type).toString(), QStringLiteral("bye"));
        QCOMPARE(phone.nextFrame(3000).closeCode(), quint16(1008));
    }

    // Guessers from many addresses spend the server's budget of wrong codes: after that their
    // networks are refused, while a phone from another network still pairs with the right code.
    void wrongCodesOverTheWholeServerLockOnlyTheGuessingNetworks()
    {
        server::ServerOptions options;
        options.relayLimits.wrongCodes.perClient = 100;
        options.relayLimits.wrongCodes.overall = 4;
        auto server = startServer(std::move(options));
        QVERIFY(server->started());
        RawWsClient host;
        QVERIFY(host.open(server->port()));
        const QString code = hostSession(host);
        const QString wrong = code == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000");

        // Two guessing networks (127.0.1.0/24 and 127.0.2.0/24), a fresh address for each guess.
        QStringList answers;
        std::vector<std::unique_ptr<RawWsClient>> guessers;
        for (int i = 0; i < 8; ++i) {
            guessers.push_back(std::make_unique<RawWsClient>());
            QVERIFY(guessers.back()->open(
                server->port(), QHostAddress(QStringLiteral("127.0.%1.%2").arg(i % 2 + 1).arg(i + 2))));
            guessers.back()->sendText(compactJson(joinMessage(wrong)));
            answers.append(guessers.back()->nextJson().value("reason").toString());
        }
        QCOMPARE(answers.count(QStringLiteral("unknown_code")), 4);
        QCOMPARE(answers.count(QStringLiteral("rate_limited")), 4);

        RawWsClient phone;
        QVERIFY(phone.open(server->port(), QHostAddress(QStringLiteral("127.0.3.9"))));
        phone.sendText(compactJson(joinMessage(code)));
        QCOMPARE(phone.nextJson().value(type).toString(), QStringLiteral("joined"));
        QCOMPARE(host.nextJson().value(type).toString(), QStringLiteral("peer_joined"));
    }

    void listenBacklogIsAboveQtsDefault()
    {
        auto server = startServer({});
        QVERIFY(server->started());
        QFile somaxconn(QStringLiteral("/proc/sys/net/core/somaxconn"));
        if (!somaxconn.open(QIODevice::ReadOnly))
            QSKIP("no /proc/sys/net/core/somaxconn here");
        const int systemMaximum = somaxconn.readAll().trimmed().toInt();
        QProcess ss;
        ss.start(QStringLiteral("ss"), {QStringLiteral("-Hltn"), QStringLiteral("sport = :%1").arg(server->port())});
        if (!ss.waitForFinished(5000) || ss.exitCode() != 0)
            QSKIP("ss is not available");
        // For a listening socket, ss shows the backlog as Send-Q (the third column).
        const QList<QByteArray> columns = ss.readAllStandardOutput().simplified().split(' ');
        QVERIFY(columns.size() > 2);
        QCOMPARE(columns[2].toInt(), qMin(1024, systemMaximum));
    }
};

QTEST_GUILESS_MAIN(TestRelayLimits)
#include "tst_relay_limits.moc"

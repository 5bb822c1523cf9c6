#include "server_test_helpers.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace vorka;
using namespace vorka::test;

namespace {

const QString reason = QStringLiteral("reason");
const QHostAddress trustedProxy(QStringLiteral("127.0.0.2"));
const QHostAddress otherPeer(QStringLiteral("127.0.0.3"));

// A relay client that comes through a proxy: it connects from the proxy's address and carries
// the X-Forwarded-For the proxy would add, over the WebSocket or the event stream.
class ForwardedClient {
public:
    ForwardedClient(bool eventStream, const QHostAddress& proxy, const QByteArray& client)
        : eventStream_(eventStream)
        , proxy_(proxy)
        , header_("X-Forwarded-For: " + client + "\r\n")
    {
    }
    bool open(quint16 port)
    {
        return eventStream_ ? stream_.open(port, proxy_, 5000, header_) : ws_.open(port, proxy_, 5000, header_);
    }
    // Sends a join and returns what the relay answers: "joined" or the error's reason.
    QString join(const QString& code)
    {
        const QByteArray message = compactJson(joinMessage(code));
        QJsonObject answer;
        if (eventStream_) {
            if (stream_.post(message) != 202)
                return QStringLiteral("post refused");
            answer = stream_.next();
        } else {
            ws_.sendText(message);
            answer = ws_.nextJson();
        }
        return answer.value(QStringLiteral("type")).toString() == QLatin1String("error")
            ? answer.value(reason).toString()
            : answer.value("type").toString();
    }

private:
    bool eventStream_;
    QHostAddress proxy_;
    QByteArray header_;
    RawWsClient ws_;
    EventStreamClient stream_;
};

}  // namespace

// A relay behind a reverse proxy: X-Forwarded-For names the client for the wrong-code limit, but
// only when it comes from a proxy the server was told to trust.
class TestRelayBehindProxy : public QObject {
    Q_OBJECT

private:
    static std::unique_ptr<InProcessServer> startServer(server::ConnectionLimits connections = {})
    {
        server::ServerOptions options;
        options.relayLimits.wrongCodes.perClient = 2;
        options.connectionLimits = connections;
        if (!options.trustedProxies.add(trustedProxy.toString()))
            return {};
        return std::make_unique<InProcessServer>(std::move(options));
    }

private slots:
    void wrongCodesCountPerForwardedClientOnlyFromATrustedProxy_data()
    {
        QTest::addColumn<bool>("eventStream");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("WebSocket, trusted proxy") << false << true;
        QTest::newRow("WebSocket, untrusted proxy") << false << false;
        QTest::newRow("event stream, trusted proxy") << true << true;
        QTest::newRow("event stream, untrusted proxy") << true << false;
    }
    void wrongCodesCountPerForwardedClientOnlyFromATrustedProxy()
    {
        QFETCH(bool, eventStream);
        QFETCH(bool, trusted);
        auto server = startServer();
        QVERIFY(server && server->started());
        RawWsClient host;
        QVERIFY(host.open(server->port()));
        host.sendText(R"({"type":"host_create"})");
        const QString code = host.nextJson().value("code").toString();
        const QString wrong = code == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
        const QHostAddress proxy = trusted ? trustedProxy : otherPeer;

        // Four guessers, each naming another address, one wrong code each.
        QStringList answers;
        std::vector<std::unique_ptr<ForwardedClient>> guessers;
        for (int i = 1; i <= 4; ++i) {
            guessers.push_back(
                std::make_unique<ForwardedClient>(eventStream, proxy, "203.0.113." + QByteArray::number(i)));
            QVERIFY(guessers.back()->open(server->port()));
            answers.append(guessers.back()->join(wrong));
        }
        ForwardedClient phone(eventStream, proxy, "198.51.100.20");
        QVERIFY(phone.open(server->port()));
        if (trusted) {
            // Each forwarded client has its own budget: the guessers are answered, the phone joins,
            // and one client that goes on guessing is refused alone.
            QCOMPARE(answers, QStringList(4, QStringLiteral("unknown_code")));
            QCOMPARE(guessers[0]->join(wrong), QStringLiteral("unknown_code"));
            QCOMPARE(guessers[0]->join(wrong), QStringLiteral("rate_limited"));
            QCOMPARE(phone.join(code), QStringLiteral("joined"));
        } else {
            // What an untrusted peer writes in the header changes nothing: all of it is that peer's.
            QCOMPARE(answers,
                (QStringList {QStringLiteral("unknown_code"), QStringLiteral("unknown_code"),
                    QStringLiteral("rate_limited"), QStringLiteral("rate_limited")}));
            QCOMPARE(phone.join(code), QStringLiteral("rate_limited"));
        }
    }

    // The limit of open connections per client holds for the clients behind a trusted proxy,
    // not for the proxy that brings them all.
    void connectionsCountPerForwardedClient()
    {
        server::ConnectionLimits connections;
        connections.maxConnectionsPerAddress = 2;
        auto server = startServer(connections);
        QVERIFY(server && server->started());
        std::vector<std::unique_ptr<RawWsClient>> open;
        for (const QByteArray client : {"203.0.113.1", "203.0.113.1", "203.0.113.2", "203.0.113.2"}) {
            open.push_back(std::make_unique<RawWsClient>());
            QVERIFY(open.back()->open(server->port(), trustedProxy, 5000, "X-Forwarded-For: " + client + "\r\n"));
        }
        RawWsClient thirdOfOne;
        (void)thirdOfOne.open(server->port(), trustedProxy, 2000, "X-Forwarded-For: 203.0.113.1\r\n");
        QVERIFY(thirdOfOne.waitDisconnected());
        for (const auto& client : open)
            QCOMPARE(client->socket().state(), QAbstractSocket::ConnectedState);

        // A peer that is not a trusted proxy is one client, whatever it forwards.
        for (int i = 0; i < 2; ++i) {
            open.push_back(std::make_unique<RawWsClient>());
            QVERIFY(open.back()->open(server->port(), otherPeer, 5000, "X-Forwarded-For: 203.0.113.9\r\n"));
        }
        RawWsClient third;
        QVERIFY(!third.open(server->port(), otherPeer, 2000, "X-Forwarded-For: 203.0.113.10\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestRelayBehindProxy)
#include "tst_relay_behind_proxy.moc"

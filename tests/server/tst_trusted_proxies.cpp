#include "net/trusted_proxies.h"

#include <QTest>

using namespace vorka::server;

// Whom X-Forwarded-For is believed from, and which of its entries names the client.
class TestTrustedProxies : public QObject {
    Q_OBJECT
private slots:
    void clientAddress_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QStringList>("forwardedFor");  // one header line each
        QTest::addColumn<QString>("client");
        // The proxies: one address, and a network of them in front of it.
        QTest::newRow("an untrusted peer names nobody")
            << "198.51.100.7" << QStringList {"203.0.113.5"} << "198.51.100.7";
        QTest::newRow("trusted proxy without the header") << "192.0.2.1" << QStringList {} << "192.0.2.1";
        QTest::newRow("trusted proxy names the client") << "192.0.2.1" << QStringList {"203.0.113.5"} << "203.0.113.5";
        QTest::newRow("what the client wrote itself is passed over")
            << "192.0.2.1" << QStringList {"10.9.9.9, 203.0.113.5"} << "203.0.113.5";
        QTest::newRow("a chain of trusted proxies")
            << "192.0.2.1" << QStringList {"203.0.113.5, 10.1.2.3"} << "203.0.113.5";
        QTest::newRow("several header lines make one list")
            << "192.0.2.1" << QStringList {"10.9.9.9", "203.0.113.5"} << "203.0.113.5";
        QTest::newRow("an address with a port") << "192.0.2.1" << QStringList {"203.0.113.5:4711"} << "203.0.113.5";
        QTest::newRow("IPv6 in brackets with a port")
            << "192.0.2.1" << QStringList {"[2001:db8::5]:4711"} << "2001:db8::5";
        QTest::newRow("IPv6 bare") << "192.0.2.1" << QStringList {"2001:db8::5"} << "2001:db8::5";
        // Nothing to the left of an unreadable entry is believed, so the answer stays with the
        // peer.
        QTest::newRow("an unreadable entry stops at the trusted hop")
            << "192.0.2.1" << QStringList {"203.0.113.5, unknown"} << "192.0.2.1";
        QTest::newRow("only trusted entries: the last trusted hop")
            << "192.0.2.1" << QStringList {"10.1.2.3"} << "10.1.2.3";
        // A dual-stack socket reports an IPv4 peer in this mapped form, which must still match the
        // entry 192.0.2.1.
        QTest::newRow("a trusted proxy over a dual-stack socket")
            << "::ffff:192.0.2.1" << QStringList {"203.0.113.5"} << "203.0.113.5";
    }
    void clientAddress()
    {
        QFETCH(QString, peer);
        QFETCH(QStringList, forwardedFor);
        QFETCH(QString, client);
        TrustedProxies proxies;
        QVERIFY(proxies.add(QStringLiteral("192.0.2.1")));
        QVERIFY(proxies.add(QStringLiteral("10.0.0.0/8")));
        HttpRequestHead head;
        head.headers.append(qMakePair(QByteArray("host"), QByteArray("relay.example")));
        // Each line becomes a header of its own, in the order given.
        for (const QString& line : forwardedFor)
            head.headers.append(qMakePair(QByteArray("x-forwarded-for"), line.toLatin1()));
        // Comparing addresses rather than text makes different spellings of one IPv6 address
        // equal.
        QCOMPARE(proxies.clientAddress(QHostAddress(peer), head), QHostAddress(client));
    }

    void malformedEntriesAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("address") << "127.0.0.1" << true;
        QTest::newRow("IPv6 network") << "2001:db8::/32" << true;
        QTest::newRow("name") << "proxy.example" << false;
        // An IPv4 address has 32 bits, so /32 is the longest prefix.
        QTest::newRow("prefix too long") << "10.0.0.0/33" << false;
        QTest::newRow("empty") << "" << false;
    }
    void malformedEntriesAreRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        TrustedProxies proxies;
        QCOMPARE(proxies.add(text), accepted);
        // A refused entry must leave the list empty.
        QCOMPARE(proxies.isEmpty(), !accepted);
    }
};

QTEST_GUILESS_MAIN(TestTrustedProxies)
#include "tst_trusted_proxies.moc"

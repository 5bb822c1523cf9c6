#include "relay/join_rate_limiter.h"

#include <QTest>

using namespace vorka::server;

class TestJoinRateLimiter : public QObject {
    Q_OBJECT
private slots:
    void blocksAfterTheLimitUntilFailuresLeaveTheWindow()
    {
        qint64 now = 0;
        JoinRateLimiter limiter(3, 1000, 1000, [&now] { return now; });
        const QHostAddress guesser(QStringLiteral("192.0.2.7"));
        const QHostAddress other(QStringLiteral("192.0.2.8"));

        for (int i = 0; i < 3; ++i) {
            QVERIFY(!limiter.isBlocked(guesser));
            limiter.recordFailure(guesser);
            now += 100;
        }
        QVERIFY(limiter.isBlocked(guesser));
        QVERIFY(!limiter.isBlocked(other));

        // Failures at 0, 100 and 200 ms: the first expires at 1000 ms, which frees one try.
        now = 999;
        QVERIFY(limiter.isBlocked(guesser));
        now = 1000;
        QVERIFY(!limiter.isBlocked(guesser));
        limiter.recordFailure(guesser);
        QVERIFY(limiter.isBlocked(guesser));
    }

    void ipv4MappedAddressSharesTheBudgetOfPlainIpv4()
    {
        JoinRateLimiter limiter(2, 1000, 60000, [] { return qint64(5); });
        limiter.recordFailure(QHostAddress(QStringLiteral("::ffff:192.0.2.7")));
        limiter.recordFailure(QHostAddress(QStringLiteral("192.0.2.7")));
        QVERIFY(limiter.isBlocked(QHostAddress(QStringLiteral("192.0.2.7"))));
        QVERIFY(limiter.isBlocked(QHostAddress(QStringLiteral("::ffff:192.0.2.7"))));
    }

    void addressesOfOneIpv6Slash64ShareABudget_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("shared");
        QTest::newRow("same /64") << "2001:db8:1:2::1"
                                  << "2001:db8:1:2:ffff:abcd:0:9" << true;
        QTest::newRow("neighbouring /64") << "2001:db8:1:2::1"
                                          << "2001:db8:1:3::1" << false;
        QTest::newRow("two IPv4 hosts") << "192.0.2.7"
                                        << "192.0.2.8" << false;
    }
    void addressesOfOneIpv6Slash64ShareABudget()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, shared);
        JoinRateLimiter limiter(2, 1000, 60000, [] { return qint64(5); });
        limiter.recordFailure(QHostAddress(first));
        limiter.recordFailure(QHostAddress(first));
        QVERIFY(limiter.isBlocked(QHostAddress(first)));
        QCOMPARE(limiter.isBlocked(QHostAddress(second)), shared);
    }

    void guessesSpreadOverManyAddressesMeetTheOverallLimit()
    {
        qint64 now = 0;
        JoinRateLimiter limiter(10, 50, 60000, [&now] { return now; });
        // Fifty addresses with one wrong code each: none is near its own limit.
        for (int i = 0; i < 50; ++i) {
            const QHostAddress guesser(QStringLiteral("198.51.100.%1").arg(i + 1));
            QVERIFY(!limiter.isBlocked(guesser));
            limiter.recordFailure(guesser);
            now += 10;
        }
        const QHostAddress fresh(QStringLiteral("203.0.113.9"));
        QVERIFY(limiter.isBlocked(fresh));
        QVERIFY(limiter.isBlocked(QHostAddress(QStringLiteral("2001:db8::1"))));
        // The first failure leaves the window 60 s after it was made.
        now = 60000;
        QVERIFY(!limiter.isBlocked(fresh));
    }
};

QTEST_GUILESS_MAIN(TestJoinRateLimiter)
#include "tst_join_rate_limiter.moc"

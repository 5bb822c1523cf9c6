#include "relay/join_rate_limiter.h"

#include <QTest>

using namespace vorka::server;

class TestJoinRateLimiter : public QObject {
    Q_OBJECT
private slots:
    void blocksAfterTheLimitUntilFailuresLeaveTheWindow()
    {
        qint64 now = 0;
        JoinRateLimiter limiter({3, 1000, 2, 1000}, [&now] { return now; });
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
        JoinRateLimiter limiter({2, 1000, 2, 60000}, [] { return qint64(5); });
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
        JoinRateLimiter limiter({2, 1000, 2, 60000}, [] { return qint64(5); });
        limiter.recordFailure(QHostAddress(first));
        limiter.recordFailure(QHostAddress(first));
        QVERIFY(limiter.isBlocked(QHostAddress(first)));
        QCOMPARE(limiter.isBlocked(QHostAddress(second)), shared);
    }

    // Ten guesses from each of 3,000 addresses in twelve /24 networks, as fast as answers come.
    void aDistributedGuesserIsBoundedAndLocksNobodyElseOut()
    {
        qint64 now = 0;
        const JoinRateLimiter::Limits limits;  // 10 per client, 600 overall, 2 per network under pressure
        JoinRateLimiter limiter(limits, [&now] { return now; });
        const int networks = 12;
        int answered = 0;
        for (int round = 0; round < 10; ++round) {
            for (int i = 0; i < 3000; ++i) {
                const QHostAddress guesser(QStringLiteral("198.18.%1.%2").arg(i % networks).arg(i / networks + 1));
                if (!limiter.isBlocked(guesser)) {
                    limiter.recordFailure(guesser);
                    ++answered;
                }
                now += 1;
            }
        }
        QVERIFY2(answered >= limits.overall && answered <= limits.overall + networks * limits.perNetworkUnderPressure,
            qPrintable(QString::number(answered)));

        // A phone from anywhere else is let in to try its code, over IPv4 and IPv6 alike.
        QVERIFY(!limiter.isBlocked(QHostAddress(QStringLiteral("203.0.113.9"))));
        QVERIFY(!limiter.isBlocked(QHostAddress(QStringLiteral("2001:db8::1"))));
        // What the pressure costs: an address that has not guessed, but shares a guessing
        // network, waits with it.
        QVERIFY(limiter.isBlocked(QHostAddress(QStringLiteral("198.18.0.251"))));
        now += limits.windowMs;
        QVERIFY(!limiter.isBlocked(QHostAddress(QStringLiteral("198.18.0.251"))));
    }

    void ipv6NetworksAreCountedBySlash48UnderPressure_data()
    {
        QTest::addColumn<QString>("innocent");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("another /64 of the guessing /48") << "2001:db8:7:ffff::1" << true;
        QTest::newRow("a neighbouring /48") << "2001:db8:8::1" << false;
    }
    void ipv6NetworksAreCountedBySlash48UnderPressure()
    {
        QFETCH(QString, innocent);
        QFETCH(bool, blocked);
        JoinRateLimiter limiter({10, 50, 2, 60000}, [] { return qint64(5); });
        // A /48 hands out 65,536 /64s: one guess from each of many would never meet the
        // per-client limit.
        for (int i = 0; i < 50; ++i)
            limiter.recordFailure(QHostAddress(QStringLiteral("2001:db8:7:%1::1").arg(i, 0, 16)));
        QVERIFY(limiter.isBlocked(QHostAddress(QStringLiteral("2001:db8:7:100::1"))));
        QCOMPARE(limiter.isBlocked(QHostAddress(innocent)), blocked);
    }

    // An hour of guesses that trickle in from 3,000 addresses in 100 networks, one every
    // 20 ms: what gets answered stays within the overall budget plus two per network for
    // each window, and a phone elsewhere is never refused on the way.
    void guessesPerHourStayBounded()
    {
        qint64 now = 0;
        const JoinRateLimiter::Limits limits;
        JoinRateLimiter limiter(limits, [&now] { return now; });
        const int networks = 100;
        const QHostAddress phone(QStringLiteral("203.0.113.9"));
        qint64 answered = 0;
        bool phoneRefused = false;
        for (int i = 0; now < 3600 * 1000; ++i, now += 20) {
            const int address = i % 3000;
            const QHostAddress guesser(
                QStringLiteral("10.0.%1.%2").arg(address % networks).arg(address / networks + 1));
            if (!limiter.isBlocked(guesser)) {
                limiter.recordFailure(guesser);
                ++answered;
            }
            if (i % 1000 == 0)
                phoneRefused = phoneRefused || limiter.isBlocked(phone);
        }
        const qint64 windows = 3600 * 1000 / limits.windowMs;
        QVERIFY2(answered <= windows * (limits.overall + networks * limits.perNetworkUnderPressure),
            qPrintable(QString::number(answered)));
        QVERIFY(!phoneRefused);
    }
};

QTEST_GUILESS_MAIN(TestJoinRateLimiter)
#include "tst_join_rate_limiter.moc"

#include "relay/join_rate_limiter.h"

#include <QTest>

using namespace vorka::server;

class TestJoinRateLimiter : public QObject {
    Q_OBJECT
private slots:
    void blocksAfterTheLimitUntilFailuresLeaveTheWindow()
    {
        qint64 now = 0;
        JoinRateLimiter limiter(3, 1000, [&now] { return now; });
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
        JoinRateLimiter limiter(2, 60000, [] { return qint64(5); });
        limiter.recordFailure(QHostAddress(QStringLiteral("::ffff:192.0.2.7")));
        limiter.recordFailure(QHostAddress(QStringLiteral("192.0.2.7")));
        QVERIFY(limiter.isBlocked(QHostAddress(QStringLiteral("192.0.2.7"))));
        QVERIFY(limiter.isBlocked(QHostAddress(QStringLiteral("::ffff:192.0.2.7"))));
    }
};

QTEST_GUILESS_MAIN(TestJoinRateLimiter)
#include "tst_join_rate_limiter.moc"

// The clock of the window's continuous animations: tickers that take every n-th tick fire
// on the same ticks (so their repaints share one paint and flush), and a ticker may stop
// while the clock tells it; the pace slows or stops every ticker at once.
#include "ui/theme/frame_ticker.h"

#include <QTest>

using namespace vorka;

class TestFrameTicker : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { FrameTicker::setPace(FramePace::full); }

    void tickersOfTheSameRateFireOnTheSameTicks()
    {
        FrameTicker everyTick(1), stage(2), background(2);
        QString log;
        connect(&everyTick, &FrameTicker::tick, this, [&] { log += QLatin1Char('|'); });
        connect(&stage, &FrameTicker::tick, this, [&] { log += QLatin1Char('s'); });
        connect(&background, &FrameTicker::tick, this, [&] { log += QLatin1Char('b'); });
        everyTick.start();
        stage.start();
        background.start();
        QTRY_VERIFY_WITH_TIMEOUT(log.count(QLatin1Char('|')) >= 8, 5000);
        everyTick.stop();
        stage.stop();
        background.stop();
        // Each tick starts with '|'; the two tickers of every second tick share one.
        const QStringList ticks = log.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        QVERIFY2(ticks.size() >= 3, qPrintable(log));
        for (const QString& tick : ticks)
            QCOMPARE(tick, QStringLiteral("sb"));
        const int quiet = int(log.count(QLatin1Char('|')) - ticks.size());
        QVERIFY2(qAbs(quiet - int(ticks.size())) <= 1, qPrintable(log));  // every other tick

        const QString before = log;
        QTest::qWait(4 * FrameTicker::kTickMs);
        QCOMPARE(log, before);  // nothing runs once all have stopped
    }

    void aTickerMayStopItselfOrAnotherWhileTold()
    {
        FrameTicker first, second, third;
        int secondTicks = 0, thirdTicks = 0;
        connect(&first, &FrameTicker::tick, this, [&] { second.stop(); });
        connect(&second, &FrameTicker::tick, this, [&] { ++secondTicks; });
        connect(&third, &FrameTicker::tick, this, [&] {
            if (++thirdTicks == 3)
                third.stop();
        });
        first.start();
        second.start();
        third.start();
        QTRY_COMPARE_WITH_TIMEOUT(thirdTicks, 3, 5000);
        QTest::qWait(3 * FrameTicker::kTickMs);
        QCOMPARE(thirdTicks, 3);
        QCOMPARE(secondTicks, 0);  // stopped before its turn on the first tick
        QVERIFY(first.isActive());
        QVERIFY(!second.isActive());
    }

    void theReducedPaceSlowsFastTickersAndTheStoppedPaceHoldsThemAll()
    {
        FrameTicker everyTick(1), everyThird(FrameTicker::kReducedEveryNthTick), late(1);
        int fast = 0, slow = 0, lateTicks = 0;
        connect(&everyTick, &FrameTicker::tick, this, [&] { ++fast; });
        connect(&everyThird, &FrameTicker::tick, this, [&] { ++slow; });
        connect(&late, &FrameTicker::tick, this, [&] { ++lateTicks; });
        FrameTicker::setPace(FramePace::reduced);
        everyTick.start();
        everyThird.start();
        QTRY_VERIFY_WITH_TIMEOUT(slow >= 4, 5000);
        // The clock ticks no faster than the slower ticker asks: both fire on every tick.
        QVERIFY2(qAbs(fast - slow) <= 1, qPrintable(QString("%1 against %2").arg(fast).arg(slow)));

        FrameTicker::setPace(FramePace::stopped);
        const int fastWhenStopped = fast, slowWhenStopped = slow;
        late.start();  // started while stopped: it waits too
        QTest::qWait(8 * FrameTicker::kTickMs);
        QCOMPARE(fast, fastWhenStopped);
        QCOMPARE(slow, slowWhenStopped);
        QCOMPARE(lateTicks, 0);

        FrameTicker::setPace(FramePace::full);
        QTRY_VERIFY_WITH_TIMEOUT(slow >= slowWhenStopped + 3, 5000);
        // At the full pace the fast ticker fires on every tick again, three for the slow one's one.
        QVERIFY2(fast - fastWhenStopped >= 2 * (slow - slowWhenStopped),
            qPrintable(QString("%1 against %2").arg(fast - fastWhenStopped).arg(slow - slowWhenStopped)));
        QVERIFY(lateTicks > 0);
    }
};

QTEST_MAIN(TestFrameTicker)
#include "tst_frame_ticker.moc"

// The clock of the window's continuous animations: tickers that take every n-th tick fire
// on the same ticks (so their repaints share one paint and flush), and a ticker may stop
// while the clock tells it; the pace slows or stops every ticker at once; camera frames
// carry the clock's ticks while they come, so a frame and a tick share one flush.
#include "ui/theme/frame_ticker.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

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

    void framesCarryTheTicksWhileTheyCome()
    {
        FrameTicker everyTick(1), everyThird(3);
        int ticks = 0, thirdTicks = 0;
        connect(&everyTick, &FrameTicker::tick, this, [&] { ++ticks; });
        connect(&everyThird, &FrameTicker::tick, this, [&] { ++thirdTicks; });
        everyTick.start();
        everyThird.start();
        QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, 5000);

        // Frames a tick apart, events handled right after each (as the frame's repaint is):
        // every tick comes with a frame, none from the clock's timer between two frames.
        const int thirdBefore = thirdTicks;
        for (int frame = 0; frame < 9; ++frame) {
            QThread::msleep(FrameTicker::kTickMs);
            const int before = ticks;
            FrameTicker::carryWithFrame();
            QCOMPARE(ticks, before + 1);
            QCoreApplication::processEvents();
            QCOMPARE(ticks, before + 1);
        }
        QCOMPARE(thirdTicks, thirdBefore + 3);  // the slower ticker keeps its share

        // A frame right after a tick (frames faster than the clock) does not tick it again.
        const int afterFrames = ticks;
        FrameTicker::carryWithFrame();
        QCOMPARE(ticks, afterFrames);
        // ... and the next frame carries the next tick: the clock waits for it.
        QThread::msleep(FrameTicker::kTickMs);
        FrameTicker::carryWithFrame();
        QCOMPARE(ticks, afterFrames + 1);
        QCoreApplication::processEvents();
        QCOMPARE(ticks, afterFrames + 1);

        // Frames that come soon after the timer's ticks take them over from the next frame on.
        QSignalSpy timerTick(&everyTick, &FrameTicker::tick);
        QVERIFY(timerTick.wait(5000));  // no frame: the timer ticks
        QThread::msleep(8);
        const int timerTicks = ticks;
        FrameTicker::carryWithFrame();
        QCOMPARE(ticks, timerTicks);  // too soon after the timer's tick
        for (int frame = 0; frame < 4; ++frame) {
            QCoreApplication::processEvents();
            QThread::msleep(FrameTicker::kTickMs);
            FrameTicker::carryWithFrame();
            QCOMPARE(ticks, timerTicks + frame + 1);
        }
        const int lastCarried = ticks;
        // No more frames: the clock keeps its own time.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= lastCarried + 3, 5000);

        // At the reduced pace a frame carries a tick only once the slower tick is due.
        FrameTicker::setPace(FramePace::reduced);
        QTRY_VERIFY_WITH_TIMEOUT(ticks > lastCarried + 3, 5000);
        const int reducedBefore = ticks;
        for (int frame = 0; frame < 6; ++frame) {
            QThread::msleep(30);
            FrameTicker::carryWithFrame();
            QCoreApplication::processEvents();
        }
        const int carried = ticks - reducedBefore;
        QVERIFY2(carried >= 1 && carried <= 3, qPrintable(QString::number(carried)));

        // Stopped, frames tick nothing.
        FrameTicker::setPace(FramePace::stopped);
        const int stoppedAt = ticks;
        QThread::msleep(2 * FrameTicker::kTickMs);
        FrameTicker::carryWithFrame();
        QCOMPARE(ticks, stoppedAt);
    }
};

QTEST_MAIN(TestFrameTicker)
#include "tst_frame_ticker.moc"

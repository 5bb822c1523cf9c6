/*
 * Tests that turns and queued jobs run one at a time, in order, through failures, abandoned places
 * and the end of the queue. QCoro tasks start at the call and run to their first suspension; the
 * Qt event loop, spun by QTRY_VERIFY, waitFor or qWait, then resumes them. Most tests read the
 * order of events from a log.
 */
#include "core/serial_queue.h"
#include "core/turn_queue.h"

#include <QCoroTimer>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace vorka;

namespace {

QCoro::Task<> pause(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    // The timer lives in the coroutine frame and so outlasts the suspension.
    co_await timer;
}

// Takes a turn, notes when it starts and ends, and awaits in between so that another
// taker could interleave if the queue let it.
QCoro::Task<> takeAndLog(TurnQueue& queue, QStringList& log, QString name, int holdMs)
{
    // Kept in a named variable so that the turn lasts until the coroutine ends. The name is passed
    // by value for the same reason, while queue and log must outlive the coroutine.
    const TurnQueue::Turn turn = co_await queue.take();
    log << name + QStringLiteral("+");
    co_await pause(holdMs);
    log << name + QStringLiteral("-");
}

// The turn leaves with the result, so it stays held after this coroutine has finished.
QCoro::Task<TurnQueue::Turn> holdTurn(TurnQueue& queue)
{
    co_return co_await queue.take();
}

}  // namespace

class TurnQueueTest : public QObject {
    Q_OBJECT
private slots:
    void turnsRunOneAfterAnotherInOrderOfTaking()
    {
        TurnQueue queue;
        QStringList log;
        // The first one holds longest: a queue that only orders starts would overlap them.
        takeAndLog(queue, log, QStringLiteral("a"), 40);
        takeAndLog(queue, log, QStringLiteral("b"), 5);
        takeAndLog(queue, log, QStringLiteral("c"), 1);
        QVERIFY(!queue.idle());
        QTRY_VERIFY(queue.idle());
        QCOMPARE(log, QStringList({"a+", "a-", "b+", "b-", "c+", "c-"}));
    }

    void aWaiterResumesOnlyAfterTheReleaseReturned()
    {
        TurnQueue queue;
        bool releaseReturned = false;
        bool startedInsideRelease = false;
        // The lambdas take references as parameters instead of capturing them: captures would die
        // with the temporary lambda, while parameters are kept in the coroutine frame.
        auto first = [](TurnQueue& q, bool& returned) -> QCoro::Task<> {
            TurnQueue::Turn turn = co_await q.take();
            turn.release();
            returned = true;
        }(queue, releaseReturned);
        auto second = [](TurnQueue& q, bool& returned, bool& inside) -> QCoro::Task<> {
            const TurnQueue::Turn turn = co_await q.take();
            // If release() resumed the waiter directly, returned would still be false at this
            // point.
            inside = !returned;
        }(queue, releaseReturned, startedInsideRelease);
        QTRY_VERIFY(queue.idle());
        QVERIFY(!startedInsideRelease);
    }

    void aPlaceGivenUpUnawaitedDoesNotLetLaterTurnsJumpTheLine()
    {
        TurnQueue queue;
        QStringList log;
        takeAndLog(queue, log, QStringLiteral("a"), 30);
        {
            // The unawaited place is given up while a still holds its turn. A c+ before a- would
            // mean that this had let c start early.
            auto dropped = queue.take();
        }
        takeAndLog(queue, log, QStringLiteral("c"), 1);
        QTRY_VERIFY(queue.idle());
        QCOMPARE(log, QStringList({"a+", "a-", "c+", "c-"}));
    }

    void drainedTellsWhetherEveryTurnWasLetGo()
    {
        TurnQueue queue;
        QVERIFY(QCoro::waitFor(queue.drained(std::chrono::milliseconds(10))));

        QStringList log;
        takeAndLog(queue, log, QStringLiteral("a"), 20);
        QVERIFY(QCoro::waitFor(queue.drained(std::chrono::seconds(5))));
        // Both marks are there, so drained() waited for the end of the turn and not just its
        // start.
        QCOMPARE(log.size(), 2);

        // On the heap, so that the test picks the moment of release with reset().
        auto stuck = std::make_unique<TurnQueue::Turn>(QCoro::waitFor(holdTurn(queue)));
        QVERIFY(!QCoro::waitFor(queue.drained(std::chrono::milliseconds(20))));
        stuck.reset();
        QVERIFY(QCoro::waitFor(queue.drained(std::chrono::seconds(5))));
    }

    void aFailingJobIsReportedAndTheNextStillRuns()
    {
        SerialQueue queue;
        QStringList log;
        QString reported;
        queue.enqueue(
            [&log]() -> QCoro::Task<> {
                // Suspends first, so the exception comes out of a resumed job and not out of the
                // enqueue call. The capture is used after the suspension, so the callable has to
                // live as long as the job.
                co_await pause(5);
                log << "failing";
                throw std::runtime_error("bad message");
            },
            [&reported](std::exception_ptr error) { reported = errorText(error); });
        queue.enqueue([&log]() -> QCoro::Task<> {
            log << "next";
            co_return;
        });
        QVERIFY(QCoro::waitFor(queue.finished(std::chrono::seconds(5))));
        QCOMPARE(log, QStringList({"failing", "next"}));
        QCOMPARE(reported, QStringLiteral("bad message"));
    }

    void jobsNotStartedAreDroppedWithTheQueue()
    {
        // Declared outside the block because the running job still writes to it after the queue is
        // gone.
        QStringList log;
        {
            SerialQueue queue;
            queue.enqueue([&log]() -> QCoro::Task<> {
                log << "running";
                co_await pause(20);
                log << "finished";
            });
            queue.enqueue([&log]() -> QCoro::Task<> {
                log << "dropped";
                co_return;
            });
        }
        // Four times the pause of the first job, leaving it time to finish.
        QTest::qWait(80);
        QCOMPARE(log, QStringList({"running", "finished"}));
    }
};

QTEST_GUILESS_MAIN(TurnQueueTest)
#include "tst_turn_queue.moc"

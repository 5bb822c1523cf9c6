/*
 * Runs a Signaling channel against a relay stub on a real socket. Messages go from the stub
 * through the channel to a coroutine handler, and errors and the server's close arrive through
 * callbacks. The tests pin down that handlers run one at a time in arrival order, that bad frames
 * and throwing handlers are reported without stopping the channel, and that sending works just
 * between connect and close. The stub has to be listening before its URL is used, and connectTo
 * has to succeed before the stub sends.
 */
#include "link/signaling.h"
#include "support/coro_wait.h"
#include "support/free_port.h"
#include "support/relay_stub.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

using namespace vorka;
using vorka::test::RelayStub;

namespace {

// Suspends the calling coroutine while the event loop keeps running, so other messages can arrive
// during the pause. The timer lives in the coroutine frame and is started before it is awaited.
QCoro::Task<> sleepMs(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

// Connects a Signaling to the stub and waits until the server side has the client.
bool connectTo(Signaling& signaling, RelayStub& relay)
{
    // The spy exists before connect starts, so a clientConnected signal emitted during the
    // handshake is recorded.
    QSignalSpy connected(&relay, &RelayStub::clientConnected);
    const bool ok = vorka::test::errorOf(signaling.connect()).isEmpty();
    // The count is tested first because wait() sees just later emissions: if the stub already has
    // the client, waiting would run into the 5000 ms limit and fail.
    return ok && (relay.clientCount() > 0 || connected.wait(5000));
}

// A channel whose handler notes the start and end of each message and lingers on the first.
struct SlowFirstChannel {
    // The handler captures this, so the object must stay where it was built and must not be copied
    // or moved.
    explicit SlowFirstChannel(const QString& url)
        : signaling(QUrl(url), [this](QJsonObject message) -> QCoro::Task<> {
            const QString n = message.value("n").toString();
            events << "start " + n;
            if (n == "1")
                co_await sleepMs(300);
            events << "end " + n;
        })
    {
    }
    // Sends all three without waiting for a handler, so messages 2 and 3 can arrive while message
    // 1 is still in its 300 ms pause.
    void sendThree(RelayStub& relay)
    {
        for (const char* n : {"1", "2", "3"})
            relay.sendJson({{"type", "x"}, {"n", n}});
    }

    // Declared before signaling so that it is built first and destroyed last: the handler writes
    // to it for as long as the channel exists.
    QStringList events;
    Signaling signaling;
};

}  // namespace

class TestSignaling : public QObject {
    Q_OBJECT
private slots:
    void handlesMessagesStrictlyInOrderEvenWhenTheFirstIsSlow()
    {
        RelayStub relay;
        QVERIFY(relay.listen());
        SlowFirstChannel channel(relay.url());
        QVERIFY(connectTo(channel.signaling, relay));
        channel.sendThree(relay);
        // Three messages give three starts and three ends. If the handlers overlapped, "start 2"
        // would come before "end 1" and the comparison below would fail.
        QTRY_COMPARE_WITH_TIMEOUT(channel.events.size(), 6, 5000);
        QCOMPARE(channel.events, QStringList({"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}));
    }

    void closeFinishesTheMessagesAlreadyQueued()
    {
        RelayStub relay;
        QVERIFY(relay.listen());
        SlowFirstChannel channel(relay.url());
        QVERIFY(connectTo(channel.signaling, relay));
        channel.sendThree(relay);
        // Waits until the first handler is inside its pause, so that close is called with one
        // message in progress.
        QTRY_COMPARE_WITH_TIMEOUT(channel.events, QStringList {"start 1"}, 5000);
        QTest::qWait(50);  // the other two are queued behind the first by now
        QCOMPARE(vorka::test::errorOf(channel.signaling.close()), QString());
        // Appended after close has completed, so its last place in the list shows that close
        // waited for the handlers.
        channel.events << "closed";
        QCOMPARE(channel.events, QStringList({"start 1", "end 1", "start 2", "end 2", "start 3", "end 3", "closed"}));
    }

    // The first three rows are valid JSON but not objects, "hello {" does not parse, and the last
    // row is sent as a binary frame.
    void reportsUndecodableFramesAndKeepsGoing_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("binary");
        QTest::newRow("array") << QByteArray("[]") << false;
        QTest::newRow("number") << QByteArray("42") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("not json") << QByteArray("hello {") << false;
        QTest::newRow("binary") << QByteArray("\x01\x02", 2) << true;
    }
    void reportsUndecodableFramesAndKeepsGoing()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, binary);
        RelayStub relay;
        QVERIFY(relay.listen());
        QStringList errors;
        QList<QJsonObject> messages;
        Signaling signaling(
            QUrl(relay.url()),
            [&](QJsonObject message) -> QCoro::Task<> {
                messages << message;
                co_return;
            },
            [&](const QString& error) { errors << error; });
        QVERIFY(connectTo(signaling, relay));
        if (binary)
            relay.sendBinary(frame);
        else
            relay.sendText(QString::fromUtf8(frame));
        // A good message follows the bad frame on the same connection. Its arrival shows that the
        // channel survived, and as frames are handled in order, the error count can then be
        // checked without another wait.
        relay.sendJson({{"type", "hosted"}, {"code", "123456"}});
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!errors.first().isEmpty());
        QCOMPARE(messages.first().value("code").toString(), "123456");
    }

    void aFailingHandlerIsReportedAndDoesNotBlockTheNext()
    {
        RelayStub relay;
        QVERIFY(relay.listen());
        QStringList errors;
        QStringList handled;
        Signaling signaling(
            QUrl(relay.url()),
            [&](QJsonObject message) -> QCoro::Task<> {
                // Suspends first, so the exception is thrown from a resumed coroutine and not
                // during the handler's initial call.
                co_await sleepMs(10);
                if (message.value("type") == "boom")
                    throw std::runtime_error("handler broke");
                handled << message.value("type").toString();
            },
            [&](const QString& error) { errors << error; });
        QVERIFY(connectTo(signaling, relay));
        relay.sendJson({{"type", "boom"}});
        relay.sendJson({{"type", "after"}});
        QTRY_COMPARE(handled, QStringList {"after"});
        // The reported text is the exception's own message, and the second message adds no error.
        QCOMPARE(errors, QStringList {"handler broke"});
    }

    void sendsJsonTextOnlyWhileOpen()
    {
        RelayStub relay;
        QVERIFY(relay.listen());
        QStringList errors;
        Signaling signaling(QUrl(relay.url()), {}, [&](const QString& e) { errors << e; });
        signaling.send({{"type", "early"}});  // before connect: dropped silently
        QVERIFY(connectTo(signaling, relay));
        signaling.send({{"type", "host_create"}});
        // A size of one also shows that the early message was not kept and sent after connecting.
        QTRY_COMPARE(relay.received.size(), 1);
        QCOMPARE(relay.received.first().value("type").toString(), "host_create");
        QCoro::waitFor(signaling.close());
        signaling.send({{"type", "late"}});  // after close: dropped silently
        QTest::qWait(100);
        QCOMPARE(relay.received.size(), 1);
        QVERIFY(errors.isEmpty());
    }

    void serverCloseCallsOnCloseOnceAndHostCloseNever()
    {
        RelayStub relay;
        QVERIFY(relay.listen());
        int closes = 0;
        Signaling signaling(QUrl(relay.url()), {}, {}, [&] { ++closes; });
        QVERIFY(connectTo(signaling, relay));
        relay.dropClients();
        QTRY_COMPARE(closes, 1);
        // Closing a channel the server has already closed must not call the callback a second
        // time.
        QCoro::waitFor(signaling.close());
        QTest::qWait(100);
        QCOMPARE(closes, 1);

        int closesAfterOwnClose = 0;
        Signaling other(QUrl(relay.url()), {}, {}, [&] { ++closesAfterOwnClose; });
        QVERIFY(connectTo(other, relay));
        // Here the host closes first, so dropping the stub's clients afterwards must leave the
        // counter at zero.
        QCoro::waitFor(other.close());
        relay.dropClients();
        QTest::qWait(200);
        QCOMPARE(closesAfterOwnClose, 0);
    }

    void connectFailsWhenNothingListens()
    {
        // Relies on nothing listening on the port that freeTcpPort returns.
        Signaling signaling(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(vorka::test::freeTcpPort())));
        QVERIFY(!vorka::test::errorOf(signaling.connect()).isEmpty());
        signaling.send({{"type", "host_create"}});  // must not crash on a failed channel
    }
};

QTEST_GUILESS_MAIN(TestSignaling)
#include "tst_signaling.moc"

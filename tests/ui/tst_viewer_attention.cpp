// What the app does when nobody looks at its window, with a fake of the platform's
// occlusion: the sight of the window from Qt's states and the occlusion, the frame clock
// stopped while unseen and slowed while unfocused, and the phone asked (through the relay)
// to pause and to resume.
#include "host/host_shell_state.h"
#include "host/window_sight.h"
#include "support/relay_stub.h"
#include "ui/shell/viewer_attention.h"
#include "ui/theme/frame_ticker.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

using namespace vorka;
using vorka::test::RelayStub;

namespace {

// Stands in for the platform's report so a test can cover the window at will. The value is stored
// before changed() is emitted, so a listener that calls covered() in its slot reads the new state.
class FakeOcclusion : public WindowOcclusion {
public:
    bool covered() const override { return covered_; }
    void setCovered(bool covered)
    {
        covered_ = covered;
        emit changed();
    }

private:
    bool covered_ = false;
};

// The host's state on a relay stub with a phone joined, a shown and focused top-level window
// watched with a fake occlusion, and a ticker of the frame clock standing for the animations.
struct Harness {
    // The order matters on destruction, which runs from the bottom up: the ticker and the
    // attention object go before the window and the state they work with, and the relay goes last.
    RelayStub relay;
    std::unique_ptr<HostShellState> state;
    QWidget window;
    // The attention object's side owns the fake; this pointer only lets tests reach it, and turns
    // null if the fake is deleted.
    QPointer<FakeOcclusion> occlusion;
    std::unique_ptr<ViewerAttention> attention;
    FrameTicker animation;
    int ticks = 0;

    // Brings up relay, state, window and attention in turn and returns false at the first step
    // that fails. Tests must check the result, since the later members may then be unset.
    bool start()
    {
        relay.listen();
        state = std::make_unique<HostShellState>(Language::en, HostShellState::Options {relay.url(), {}});
        state->start();
        // The first message is the state's host_create; the stub answers only after it has
        // arrived, as a relay would.
        if (!QTest::qWaitFor([&] { return relay.received.size() == 1; }, 5000))
            return false;
        relay.sendJson({{"type", "hosted"}, {"code", "123456"}});
        relay.sendJson({{"type", "peer_joined"}});
        if (!QTest::qWaitFor([&] { return state->phonePaired(); }, 5000))
            return false;
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        // The factory hands over ownership of the fake and keeps a pointer to it. The final check
        // on that pointer proves that the factory was called.
        attention = std::make_unique<ViewerAttention>(*state, [this](QWindow*) {
            auto made = std::make_unique<FakeOcclusion>();
            occlusion = made.get();
            return made;
        });
        attention->watch(&window);
        QObject::connect(&animation, &FrameTicker::tick, &window, [this] { ++ticks; });
        animation.start();
        return occlusion && attention->sight() == WindowSight::focused;
    }

    // Lists the message types in order of arrival, so comparing the whole list also catches an
    // extra or repeated message.
    QStringList sent() const
    {
        QStringList types;
        for (const QJsonObject& message : relay.received)
            types << message.value("type").toString();
        return types;
    }

    bool animates()
    {
        // Counts from the present value, so earlier ticks do not help; three more within five
        // seconds are enough at the reduced pace too.
        const int before = ticks;
        return QTest::qWaitFor([&] { return ticks >= before + 3; }, 5000);
    }
};

}  // namespace

class TestViewerAttention : public QObject {
    Q_OBJECT
private slots:
    // The pace is static and outlives a Harness, so a test that ends with it stopped or reduced
    // would affect the next one.
    void cleanup() { FrameTicker::setPace(FramePace::full); }

    void theSightOfTheWindow_data()
    {
        QTest::addColumn<bool>("exposed");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<bool>("covered");
        QTest::addColumn<bool>("active");
        QTest::addColumn<WindowSight>("sight");
        // Being minimised, covered or not exposed gives unseen whatever the focus; active only
        // decides between focused and unfocused for a window that can be seen.
        QTest::newRow("in front") << true << false << false << true << WindowSight::focused;
        QTest::newRow("beside a game") << true << false << false << false << WindowSight::unfocused;
        QTest::newRow("covered, still active") << true << false << true << true << WindowSight::unseen;
        QTest::newRow("covered behind a game") << true << false << true << false << WindowSight::unseen;
        QTest::newRow("minimised") << true << true << false << false << WindowSight::unseen;
        QTest::newRow("not exposed (hidden to the tray)") << false << false << false << false << WindowSight::unseen;
    }
    void theSightOfTheWindow()
    {
        QFETCH(bool, exposed);
        QFETCH(bool, minimised);
        QFETCH(bool, covered);
        QFETCH(bool, active);
        QFETCH(WindowSight, sight);
        QCOMPARE(windowSightOf(exposed, minimised, covered, active), sight);
    }

    void aCoveredWindowStopsTheAnimationsAndPausesThePhoneUntilItIsSeenAgain()
    {
        Harness h;
        QVERIFY(h.start());
        QVERIFY(h.animates());

        h.occlusion->setCovered(true);
        QCOMPARE(h.attention->sight(), WindowSight::unseen);
        QCOMPARE(FrameTicker::pace(), FramePace::stopped);
        // Sight and pace change within the signal, but the message has to travel to the relay, so
        // this check waits.
        QTRY_COMPARE(h.sent(), QStringList({"host_create", "pause"}));
        const int ticksWhileUnseen = h.ticks;
        // Five tick periods would show several ticks if the clock were still running.
        QTest::qWait(5 * FrameTicker::kTickMs);
        QCOMPARE(h.ticks, ticksWhileUnseen);
        QVERIFY(!h.state->windowSeen());

        h.occlusion->setCovered(false);
        QCOMPARE(h.attention->sight(), WindowSight::focused);
        QVERIFY(h.animates());
        QTRY_COMPARE(h.sent(), QStringList({"host_create", "pause", "resume"}));
    }

    void aWindowPassedOverBrieflyKeepsThePhoneSending()
    {
        Harness h;
        QVERIFY(h.start());
        h.occlusion->setCovered(true);
        h.occlusion->setCovered(false);
        // Waits twice the delay before a pause, so one still pending from the short cover would
        // have reached the relay by now.
        QTest::qWait(2 * ViewerAttention::kPauseAfterMs);
        QCOMPARE(h.sent(), QStringList({"host_create"}));
        QVERIFY(h.state->windowSeen());
    }

    void aMinimisedWindowIsUnseenToo()
    {
        Harness h;
        QVERIFY(h.start());
        // Here the change comes from the window's own state while the fake stays uncovered. The
        // window system may report it late, hence the waiting checks.
        h.window.showMinimized();
        QTRY_COMPARE(h.attention->sight(), WindowSight::unseen);
        QTRY_COMPARE(h.sent(), QStringList({"host_create", "pause"}));
        h.window.showNormal();
        h.window.activateWindow();
        QTRY_COMPARE(h.attention->sight(), WindowSight::focused);
        QTRY_COMPARE(h.sent(), QStringList({"host_create", "pause", "resume"}));
    }

    void anotherWindowWithTheInputSlowsTheAnimationsWithoutPausing()
    {
        Harness h;
        QVERIFY(h.start());
        // Has no parent, so it is a top-level window of its own and can take the focus from the
        // harness window.
        QWidget game;
        game.resize(200, 200);
        game.show();
        game.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&game));
        QTRY_COMPARE(h.attention->sight(), WindowSight::unfocused);
        QCOMPARE(FrameTicker::pace(), FramePace::reduced);
        QVERIFY(h.animates());
        h.window.activateWindow();
        QTRY_COMPARE(h.attention->sight(), WindowSight::focused);
        QCOMPARE(FrameTicker::pace(), FramePace::full);
        // The list still holds only the first message: losing the focus slows the clock but never
        // asked the phone to pause.
        QCOMPARE(h.sent(), QStringList({"host_create"}));
    }
};

QTEST_MAIN(TestViewerAttention)
#include "tst_viewer_attention.moc"

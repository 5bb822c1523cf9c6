// Overlay mode on the session controller, against a window control that logs its calls.
#include "host/host_shell_state.h"
#include "support/coro_wait.h"
#include "support/interface_language.h"
#include "support/window_control_fake.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace vorka;

Q_DECLARE_METATYPE(QList<bool>)

namespace {

const QStringList kEntryCalls {"bounds", "titleBarHidden true", "alwaysOnTop true", "resizable true",
    "minimumSize 240x140", "background 00000000", "shadow false", "size 380x214 animated", "focus"};
const QStringList kExitCalls {"alwaysOnTop false", "titleBarHidden false", "minimumSize 960x620", "background ff070710",
    "shadow true", "size 1360x820 animated", "position 120,120 animated", "focus"};

struct Host {
    explicit Host(int callDelayMs = 0)
        : window(std::make_shared<FakeWindowControl>())
    {
        window->callDelayMs = callDelayMs;
        HostShellState::Options options;
        options.windowControl = window;
        state = std::make_unique<HostShellState>(Language::tr, options);
    }
    OverlaySwitch& overlay() { return state->overlay(); }

    std::shared_ptr<FakeWindowControl> window;
    std::unique_ptr<HostShellState> state;
};

}  // namespace

class TestOverlaySwitch : public QObject {
    Q_OBJECT
private slots:
    void entryTurnsTheWindowIntoTheOverlayInOrder()
    {
        Host host;
        host.window->window.bounds = {QPoint(300, 200), QSize(1400, 900)};
        QSignalSpy changed(host.state.get(), &HostShellState::overlayChanged);
        QSignalSpy left(host.state.get(), &HostShellState::overlayLeft);
        QCOMPARE(test::errorOf(host.overlay().enter()), QString());
        QVERIFY(host.state->overlayMode());
        QCOMPARE(host.window->calls, kEntryCalls);
        QCOMPARE(host.overlay().savedBounds(), (WindowBounds {QPoint(300, 200), QSize(1400, 900)}));
        QCOMPARE(host.window->window.bounds.size, QSize(380, 214));
        QCOMPARE(host.window->window.bounds.position, QPoint(300, 200));  // no position on entry
        QCOMPARE(left.count(), 0);
        QCOMPARE(changed.count(), 1);
    }

    void exitRestoresTheWindowAndSaysTheOverlayWasLeft()
    {
        Host host;
        QCOMPARE(test::errorOf(host.overlay().enter()), QString());
        // Moved and resized by hand while floating.
        host.window->window.bounds = {QPoint(900, 40), QSize(600, 338)};
        host.window->calls.clear();
        QSignalSpy changed(host.state.get(), &HostShellState::overlayChanged);
        QSignalSpy left(host.state.get(), &HostShellState::overlayLeft);
        QCOMPARE(test::errorOf(host.overlay().exit()), QString());
        QVERIFY(!host.state->overlayMode());
        QCOMPARE(host.window->calls, kExitCalls);
        QCOMPARE(host.window->window.bounds, (WindowBounds {QPoint(120, 120), QSize(1360, 820)}));
        QVERIFY(host.window->window.resizable);  // left on
        QCOMPARE(left.count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    void repeatedEntryOrExitInTheSameModeChangesNothing()
    {
        Host host;
        QSignalSpy left(host.state.get(), &HostShellState::overlayLeft);
        QCOMPARE(test::errorOf(host.overlay().exit()), QString());
        QVERIFY(host.window->calls.isEmpty());
        QCOMPARE(left.count(), 0);
        QCOMPARE(test::errorOf(host.overlay().enter()), QString());
        host.window->calls.clear();
        QCOMPARE(test::errorOf(host.overlay().enter()), QString());
        QVERIFY(host.window->calls.isEmpty());
        QVERIFY(host.state->overlayMode());
    }

    void unreadableBoundsKeepTheSavedPlace()
    {
        Host host;
        host.window->boundsReadable = false;
        host.window->window.bounds = {QPoint(5, 5), QSize(1000, 700)};
        QCOMPARE(test::errorOf(host.overlay().enter()), QString());
        QVERIFY(host.state->overlayMode());
        QCOMPARE(host.overlay().savedBounds(), (WindowBounds {QPoint(120, 120), QSize(1360, 820)}));
    }

    void aFailingWindowCallEndsOnlyItsCommand()
    {
        // A window without a native surface yet: the real control throws on every call.
        auto control = std::make_shared<QtWindowControl>(nullptr, 0);
        HostShellState::Options options;
        options.windowControl = control;
        HostShellState state(Language::tr, options);
        QCOMPARE(test::errorOf(state.overlay().enter()), QString());
        QVERIFY(state.overlayMode());  // the content switched before the window calls
        QCOMPARE(test::errorOf(state.overlay().exit()), QString());
        QVERIFY(state.overlayMode());  // the exit stopped at its first call
        QVERIFY(state.overlay().idle());
    }

    void scaleIsClamped_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("overlaySize");
        QTest::newRow("below") << -3.0 << 0.6 << QSize(228, 128);
        QTest::newRow("min") << 0.6 << 0.6 << QSize(228, 128);
        QTest::newRow("one") << 1.0 << 1.0 << QSize(380, 214);
        QTest::newRow("1.5") << 1.5 << 1.5 << QSize(570, 321);
        QTest::newRow("max") << 2.2 << 2.2 << QSize(836, 470);
        QTest::newRow("above") << 9.0 << 2.2 << QSize(836, 470);
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0.6 << QSize(228, 128);
    }
    void scaleIsClamped()
    {
        QFETCH(double, value);
        QFETCH(double, scale);
        QFETCH(QSize, overlaySize);
        Host host;
        QCOMPARE(test::errorOf(host.overlay().setScale(value)), QString());
        QCOMPARE(host.overlay().scale(), scale);
        QCOMPARE(OverlaySwitch::overlaySize(host.overlay().scale()), overlaySize);
        QVERIFY(host.window->calls.isEmpty());  // not applied in normal mode
    }

    void scaleInOverlayResizesTheWindowAndTheMinimumWins()
    {
        Host host;
        QCOMPARE(test::errorOf(host.overlay().enter()), QString());
        host.window->calls.clear();
        QCOMPARE(test::errorOf(host.overlay().setScale(2.0)), QString());
        QCOMPARE(host.window->calls, QStringList {"size 760x428 animated"});
        // 228 x 128 lies under the 240 x 140 minimum: the minimum wins.
        QCOMPARE(test::errorOf(host.overlay().setScale(0.6)), QString());
        QCOMPARE(host.window->window.bounds.size, QSize(240, 140));
    }

    // Clicks that arrive while the previous command still moves the window: each command
    // runs whole, in click order, and the window ends in the mode of the last effective one.
    void rapidSequencesNeverInterleave_data()
    {
        QTest::addColumn<QList<bool>>("clicks");  // true = enter, false = exit
        QTest::addColumn<bool>("endsInOverlay");
        QTest::addColumn<int>("exits");
        QTest::newRow("enter exit") << QList<bool> {true, false} << false << 1;
        QTest::newRow("enter exit enter") << QList<bool> {true, false, true} << true << 1;
        QTest::newRow("enter enter exit") << QList<bool> {true, true, false} << false << 1;
        QTest::newRow("exit enter") << QList<bool> {false, true} << true << 0;
        QTest::newRow("enter exit exit enter") << QList<bool> {true, false, false, true} << true << 1;
        QTest::newRow("enter exit enter exit") << QList<bool> {true, false, true, false} << false << 2;
    }
    void rapidSequencesNeverInterleave()
    {
        QFETCH(QList<bool>, clicks);
        QFETCH(bool, endsInOverlay);
        QFETCH(int, exits);
        Host host(3);  // every window call takes a few milliseconds
        QSignalSpy left(host.state.get(), &HostShellState::overlayLeft);
        for (bool enter : clicks) {
            if (enter)
                host.overlay().enter();
            else
                host.overlay().exit();
        }
        QTRY_VERIFY(host.overlay().idle());
        QCOMPARE(host.state->overlayMode(), endsInOverlay);
        QCOMPARE(left.count(), exits);
        // The log is whole entries and exits, one after another, alternating.
        QStringList expected;
        bool overlay = false;
        for (bool enter : clicks) {
            if (enter != overlay) {
                expected << (enter ? kEntryCalls : kExitCalls);
                overlay = enter;
            }
        }
        QCOMPARE(host.window->calls, expected);
        QCOMPARE(host.window->window.alwaysOnTop, endsInOverlay);
        QCOMPARE(host.window->window.titleBarHidden, endsInOverlay);
    }

    void recordStatusNamesTheOverlay()
    {
        QCOMPARE(BroadcastCommands::recordingStatus(true), QStringLiteral("Overlay ile kayit..."));
        const test::InterfaceLanguage english(Language::en);
        QCOMPARE(BroadcastCommands::recordingStatus(true), QStringLiteral("Recording with camera overlay..."));
    }
};

QTEST_MAIN(TestOverlaySwitch)
#include "tst_overlay_switch.moc"

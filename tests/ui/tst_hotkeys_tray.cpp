// The global hotkeys with a fake platform, the tray icon's menu and state, the action bar
// under the stage, the wheel over value controls, and the question before closing: each on
// the real host screen, with the fake encoder for the jobs.
#include "capture/recorder.h"
#include "core/preferences.h"
#include "support/global_hotkeys_fake.h"
#include "support/interface_language.h"
#include "support/relay_stub.h"
#include "support/test_paths.h"
#include "ui/shell/close_confirmation.h"
#include "ui/shell/host_shell.h"
#include "ui/shell/hotkey_bindings.h"
#include "ui/shell/hotkey_field.h"
#include "ui/shell/hotkey_settings_panel.h"
#include "ui/shell/stage_action_bar.h"
#include "ui/shell/tray_icon.h"
#include "ui/sidebar/live_card.h"
#include "ui/sidebar/record_button.h"
#include "ui/sidebar/sidebar.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/toast.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace vorka;

namespace {

// These three repeat the default bindings. Most tests press or expect them without setting them
// first, so a changed default has to be changed here too.
const QKeyCombination kRecordKeys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9);
const QKeyCombination kLiveKeys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F10);
const QKeyCombination kOverlayKeys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F11);

// The host screen in English with fake hotkeys and the fake encoder.
struct Screen {
    // Combinations in taken are the ones the fake platform refuses, as if another program held
    // them. The fake is filled in and its raw pointer kept before it is moved into the shell;
    // after the move only that pointer reaches it.
    explicit Screen(const QString& folder, QSet<QKeyCombination> taken = {})
    {
        relay.listen();
        HostShellState::Options options;
        options.signalingUrl = relay.url();
        // The folder is captured by value because the factory is stored in the options and can be
        // called after this constructor has returned.
        options.recorderFactory = [folder] {
            auto recorder = std::make_unique<DesktopRecorder>();
            recorder->setFfmpegPath(test::builtProgram("vorka-fake-encoder"));
            recorder->setRecordingsFolder(folder);
            return recorder;
        };
        auto fake = std::make_unique<FakeGlobalHotkeys>();
        fake->taken = std::move(taken);
        platform = fake.get();
        session = std::make_unique<HostShellState>(Language::en, options);
        shell = std::make_unique<HostShell>(*session, nullptr, std::move(fake));
        session->start();
    }
    // Stops both jobs and keeps the event loop running until they are idle, while session and
    // shell still exist. Without the wait a test that ends in the middle of a recording would tear
    // them down under a running encoder.
    ~Screen()
    {
        BroadcastCommands& broadcast = shell->state().broadcast();
        broadcast.shutdown();
        QTRY_VERIFY(broadcast.recordPhase() == JobPhase::idle && broadcast.livePhase() == JobPhase::idle);
    }
    // Waits until the window is active, since focus and key presses depend on that. Tests that
    // need only the commands or the tray skip this call and run with the window never shown.
    void show(QSize size = {1360, 820})
    {
        shell->resize(size);
        shell->show();
        shell->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shell.get()));
    }
    HostShellState& state() { return shell->state(); }
    BroadcastCommands& broadcast() { return shell->state().broadcast(); }
    HotkeyBindings& hotkeys() { return shell->hotkeys(); }
    TrayIcon& tray() { return shell->tray(); }
    // True once no action is pending, whether its key was granted or refused. Grabs are answered
    // later, so tests poll this before they look at single states.
    bool allGrabsAnswered()
    {
        for (HotkeyAction action : kHotkeyActions) {
            if (hotkeys().grabState(action) == HotkeyGrab::pending)
                return false;
        }
        return true;
    }

    // Declared first, so the language is in place before any text is built and is given back last.
    test::InterfaceLanguage shown {Language::en};
    test::RelayStub relay;
    // Not owned: the fake belongs to the shell, so this pointer is good only as long as the shell
    // is.
    FakeGlobalHotkeys* platform = nullptr;
    std::unique_ptr<HostShellState> session;  // outlives its screen, as in the app
    std::unique_ptr<HostShell> shell;
};

// Positive notches turn the wheel towards the user: one notch is an angle of -120, which scrolls
// an area down and moves a combo box to its next entry. The event goes to the widget first, and Qt
// passes it on to the parents if the widget ignores it.
void turnWheel(QWidget* widget, int notches)
{
    const QPoint centre = widget->rect().center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Starts at the parent, so a widget that is itself a scroll area does not count as being inside
// one.
bool insideScrollingArea(const QWidget* widget)
{
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(w))
            return true;
    }
    return false;
}

}  // namespace

class TestHotkeysTray : public QObject {
    Q_OBJECT
private:
    // Shared by the tests of this run: it holds their recordings and preference files and is
    // deleted together with the test object.
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        // Sends QStandardPaths to test locations, so the run does not touch the user's own files
        // there.
        QStandardPaths::setTestModeEnabled(true);
        VorkaTheme::apply(*qApp);
        // By now QTEST_MAIN has created the application, so the windows of the test keep the
        // display they already use.
        qputenv("DISPLAY", ":424");  // the encoder's display; nothing connects to it
    }

    void init()
    {
        // The failure test sets these for the whole process; without clearing them, encoders
        // started by later tests would stop by themselves too.
        qunsetenv("FAKE_ENCODER_EXIT_AFTER_MS");
        qunsetenv("FAKE_ENCODER_EXIT_CODE");
        qunsetenv("FAKE_ENCODER_STDERR");
        // One file for each test function, removed before use. A test with data rows comes through
        // here once for each row under the same name, so the second row would otherwise start with
        // what the first one stored.
        const QString prefs = dir_.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
        QFile::remove(prefs);
        Preferences::useFile(prefs);
    }

    void cleanupTestCase() { Preferences::useFile(QString()); }

    // Another program holds the live key: that is said once, and the other keys work.
    void aTakenKeyIsReportedOnceAndTheOthersWork()
    {
        Screen screen(dir_.filePath("Recordings"), {kLiveKeys});
        // Attached after the screen has already asked for its keys. The report is still caught
        // because the platform's answers arrive through the event loop, which first runs in
        // show().
        QSignalSpy taken(&screen.hotkeys(), &HotkeyBindings::keysTaken);
        screen.show();
        QTRY_VERIFY(screen.allGrabsAnswered());
        QTRY_COMPARE(taken.size(), 1);
        QCOMPARE(taken.at(0).at(0).toStringList(), QStringList {"Ctrl+Shift+F10"});
        QCOMPARE(screen.hotkeys().grabState(HotkeyAction::live), HotkeyGrab::taken);
        QCOMPARE(screen.hotkeys().grabState(HotkeyAction::record), HotkeyGrab::active);
        Toast* toast = Toast::current(screen.shell.get());
        QVERIFY(toast);
        QCOMPARE(toast->message(), hotkeysTakenMessage({"Ctrl+Shift+F10"}));

        // press() tells whether the combination is held: the refused live key does nothing, while
        // the other two reach their commands.
        QVERIFY(!screen.platform->press(kLiveKeys));
        QVERIFY(screen.platform->press(kRecordKeys));
        QTRY_COMPARE(screen.broadcast().recordPhase(), JobPhase::running);
        QVERIFY(screen.platform->press(kOverlayKeys));
        QTRY_VERIFY(screen.state().overlayMode());
        QVERIFY(screen.platform->press(kOverlayKeys));
        // Leaving the overlay takes time after the mode has changed, so the test also waits for
        // the overlay to come to rest before the next key.
        QTRY_VERIFY(!screen.state().overlayMode() && screen.state().overlay().idle());
        QVERIFY(screen.platform->press(kRecordKeys));
        QTRY_COMPARE(screen.broadcast().recordPhase(), JobPhase::idle);
        QCOMPARE(screen.state().status(), QStringLiteral("Recording stopped"));

        // Grabbed again (after the settings were open): still taken, not reported again.
        screen.hotkeys().setSuspended(true);
        // Suspending releases the keys at once, with no waiting; asking for them again is answered
        // later, like the first time.
        QVERIFY(screen.platform->held().empty());
        screen.hotkeys().setSuspended(false);
        QTRY_VERIFY(screen.allGrabsAnswered());
        // A signal that must not come cannot be waited for, so a second report gets 400 ms in
        // which to turn up.
        QTest::qWait(400);
        QCOMPARE(taken.size(), 1);
    }

    void keysAreCheckedAppliedAndStored()
    {
        Screen screen(dir_.filePath("Recordings"));
        HotkeyBindings& hotkeys = screen.hotkeys();
        QTRY_VERIFY(screen.allGrabsAnswered());
        const QKeyCombination altR(Qt::ControlModifier | Qt::AltModifier, Qt::Key_R);
        // One example for each ground of refusal: R without a modifier, a combination another
        // action already has, and a key that cannot serve as a hotkey. refusal() only answers; it
        // leaves the binding as it was.
        QCOMPARE(hotkeys.refusal(HotkeyAction::record, QKeyCombination(Qt::Key_R)), hotkeyNeedsModifierNote());
        QCOMPARE(hotkeys.refusal(HotkeyAction::record, kLiveKeys), hotkeyInUseNote(HotkeyAction::live));
        QCOMPARE(hotkeys.refusal(HotkeyAction::record, QKeyCombination(Qt::ControlModifier, Qt::Key_ParenLeft)),
            hotkeyUnusableKeyNote());
        // The refused call returns false and changes nothing. The two accepted ones take effect at
        // once: record moves to Ctrl+Alt+R, and no value at all switches the overlay key off.
        QVERIFY(!hotkeys.setKeys(HotkeyAction::record, kLiveKeys));
        QVERIFY(hotkeys.setKeys(HotkeyAction::record, altR));
        QVERIFY(hotkeys.setKeys(HotkeyAction::overlay, std::nullopt));
        // held() is looked up by the action's number, and a switched-off action has no entry
        // there, which is different from an entry with some unusable key.
        QVERIFY(screen.platform->held().count(int(HotkeyAction::record)) == 1);
        QCOMPARE(screen.platform->held().at(int(HotkeyAction::record)), altR);
        QVERIFY(screen.platform->held().count(int(HotkeyAction::overlay)) == 0);
        // The old combination must have been released, or record would answer to both.
        QVERIFY(!screen.platform->press(kRecordKeys));

        const Preferences::Values stored = Preferences::load();
        QCOMPARE(stored.hotkeys[size_t(HotkeyAction::record)], QStringLiteral("Ctrl+Alt+R"));
        QCOMPARE(stored.hotkeys[size_t(HotkeyAction::live)], QStringLiteral("Ctrl+Shift+F10"));
        QCOMPARE(stored.hotkeys[size_t(HotkeyAction::overlay)], QString());

        // A new screen starts with the stored keys; the switched-off one stays off.
        Screen next(dir_.filePath("Recordings"));
        // Read without waiting: the keys are loaded from the preferences while the screen is
        // built, before any grab is answered.
        QCOMPARE(next.hotkeys().keys(HotkeyAction::record), std::optional(altR));
        QVERIFY(!next.hotkeys().keys(HotkeyAction::overlay));
        next.hotkeys().restoreDefaults();
        QCOMPARE(next.hotkeys().keys(HotkeyAction::overlay), std::optional(kOverlayKeys));
        // Restoring the defaults writes them to the preferences as well, so a later start does not
        // bring Ctrl+Alt+R back.
        QCOMPARE(Preferences::load().hotkeys[size_t(HotkeyAction::record)], QStringLiteral("Ctrl+Shift+F9"));
    }

    // A stored key that is not one, or that another command has, falls back.
    void unusableStoredKeysFallBack()
    {
        // Stored before the screen is built, because that is when the keys are read. The text
        // names no key, so record falls back to its default.
        Preferences::storeHotkey(HotkeyAction::record, QStringLiteral("Banana+Q"));
        Preferences::storeHotkey(HotkeyAction::live, QStringLiteral("Ctrl+Shift+F11"));
        Screen screen(dir_.filePath("Recordings"));
        QCOMPARE(screen.hotkeys().keys(HotkeyAction::record), std::optional(kRecordKeys));
        // Live keeps the stored Ctrl+Shift+F11 although that is the overlay's default. The overlay
        // has nothing stored, finds its default occupied and is left without a key, so no
        // combination ever belongs to two actions.
        QCOMPARE(screen.hotkeys().keys(HotkeyAction::live), std::optional(kOverlayKeys));
        QVERIFY(!screen.hotkeys().keys(HotkeyAction::overlay));
    }

    void theSettingsPanelTakesTheNextKey()
    {
        Screen screen(dir_.filePath("Recordings"));
        screen.show();
        QTest::mouseClick(screen.shell->actionBar()->hotkeysButton(), Qt::LeftButton);
        HotkeySettingsPanel* panel = screen.shell->hotkeyPanel();
        QVERIFY(panel && panel->isVisible());
        HotkeyField* field = panel->field(HotkeyAction::record);
        QCOMPARE(field->text(), QStringLiteral("Ctrl+Shift+F9"));

        // A click arms the field, and the next key press is taken as the new binding instead of as
        // ordinary input.
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->capturing());
        // While a key is typed, no hotkey takes it away from the field.
        QVERIFY(screen.hotkeys().suspended());
        QVERIFY(screen.platform->held().empty());
        // K alone ends the capture, but it is refused: the reason appears beside the field and the
        // earlier binding stays.
        QTest::keyClick(field, Qt::Key_K);
        QVERIFY(!field->capturing());
        QVERIFY(panel->note(HotkeyAction::record)->isVisible());
        QCOMPARE(panel->note(HotkeyAction::record)->text(), hotkeyNeedsModifierNote());
        QCOMPARE(screen.hotkeys().keys(HotkeyAction::record), std::optional(kRecordKeys));

        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_F8, Qt::ControlModifier | Qt::AltModifier);
        const QKeyCombination chosen(Qt::ControlModifier | Qt::AltModifier, Qt::Key_F8);
        QCOMPARE(screen.hotkeys().keys(HotkeyAction::record), std::optional(chosen));
        // An accepted key clears the note of the refusal before it, and the end of the capture
        // lifts the suspension so the keys are grabbed again.
        QVERIFY(!panel->note(HotkeyAction::record)->isVisible());
        QVERIFY(!screen.hotkeys().suspended());
        // The new key counts as active only after the platform has answered the fresh grab, hence
        // the wait.
        QTRY_COMPARE(screen.hotkeys().grabState(HotkeyAction::record), HotkeyGrab::active);
        QTRY_COMPARE(screen.shell->actionBar()->recordButton()->keysText(), QStringLiteral("Ctrl+Alt+F8"));
        screen.shell->grab().save("/tmp/vorka_hotkey_settings.png");

        QTest::keyClick(panel, Qt::Key_Escape);
        // The panel goes away a little after the key press, and the shell then returns null for
        // it.
        QTRY_VERIFY(!screen.shell->hotkeyPanel());
    }

    void theTrayMenuDrivesTheCommandsAndShowsTheState()
    {
        Screen screen(dir_.filePath("Recordings"));
        TrayIcon& tray = screen.tray();
        QCOMPARE(tray.look(), TrayLook::idle);
        QCOMPARE(tray.toolTip(), QStringLiteral("VORKA\nIdle"));
        // Qt menus show what follows the tab as a shortcut in its own column. It is plain text
        // here; the key itself is handled by the global hotkeys.
        QCOMPARE(tray.action(HotkeyAction::record)->text(), QStringLiteral("Start recording\tCtrl+Shift+F9"));
        QCOMPARE(tray.showAction()->text(), QStringLiteral("Show VORKA"));

        tray.action(HotkeyAction::record)->trigger();
        QTRY_COMPARE(screen.broadcast().recordPhase(), JobPhase::running);
        QCOMPARE(tray.look(), TrayLook::recording);
        QCOMPARE(tray.action(HotkeyAction::record)->text(), QStringLiteral("Stop recording\tCtrl+Shift+F9"));
        // The tooltip carries the running time, so this also proves that it is refreshed during a
        // recording. The exact text lasts about a second, and the macro polls far more often than
        // that.
        QTRY_COMPARE_WITH_TIMEOUT(tray.toolTip(), QStringLiteral("VORKA\nRecording 00:01"), 5000);

        // A custom address lets the stream start without a stream key; the preset a new screen
        // begins with refuses to go live without one.
        screen.broadcast().setStreamPlatform(StreamPlatformPreset::custom);
        screen.broadcast().setLiveUrl(QStringLiteral("rtmp://127.0.0.1:1935/app"));
        tray.action(HotkeyAction::live)->trigger();
        QTRY_COMPARE(screen.broadcast().livePhase(), JobPhase::running);
        QCOMPARE(tray.look(), TrayLook::recordingAndLive);
        // The last digit is left open, so any moment in the first ten seconds matches and a slow
        // start does not fail the test.
        QTRY_VERIFY(tray.toolTip().contains(QStringLiteral("\nLive 00:00:0")));

        // The two jobs are independent: ending the recording leaves the stream running, and the
        // icon goes from the combined look to the live one.
        tray.action(HotkeyAction::record)->trigger();
        QTRY_COMPARE(screen.broadcast().recordPhase(), JobPhase::idle);
        QCOMPARE(tray.look(), TrayLook::live);
        tray.action(HotkeyAction::live)->trigger();
        QTRY_COMPARE(screen.broadcast().livePhase(), JobPhase::idle);
        QCOMPARE(tray.look(), TrayLook::idle);

        tray.action(HotkeyAction::overlay)->trigger();
        QTRY_VERIFY(screen.state().overlayMode());
        QCOMPARE(tray.action(HotkeyAction::overlay)->text(), QStringLiteral("Back to studio\tCtrl+Shift+F11"));
        tray.action(HotkeyAction::overlay)->trigger();
        QTRY_VERIFY(!screen.state().overlayMode());

        // The icons, for a look.
        for (TrayLook look :
            {TrayLook::idle, TrayLook::phoneLive, TrayLook::recording, TrayLook::live, TrayLook::recordingAndLive})
            TrayIcon::iconFor(look).pixmap(64).save(QStringLiteral("/tmp/vorka_tray_%1.png").arg(int(look)));
    }

    // Out of sight, a recording whose encoder stops by itself is told by the tray.
    void theTrayTellsOfAFailureWhileTheWindowIsHidden()
    {
        // Set before the recording starts, because the encoder process inherits its environment
        // then. It runs for 800 ms, long enough to be seen running, and then ends with code 1 and
        // this text on stderr.
        qputenv("FAKE_ENCODER_EXIT_AFTER_MS", "800");
        qputenv("FAKE_ENCODER_EXIT_CODE", "1");
        qputenv("FAKE_ENCODER_STDERR", "No space left on device\n");
        Screen screen(dir_.filePath("Recordings"));
        QSignalSpy messages(&screen.tray(), &TrayIcon::messageShown);
        screen.tray().action(HotkeyAction::record)->trigger();
        QTRY_COMPARE(screen.broadcast().recordPhase(), JobPhase::running);
        QTRY_COMPARE_WITH_TIMEOUT(screen.broadcast().recordPhase(), JobPhase::idle, 10000);
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Recording stopped"));
        // Only the prefix is fixed; the full message is printed if the check fails.
        QVERIFY2(messages.at(0).at(1).toString().startsWith(QStringLiteral("Recorder error: ")),
            qPrintable(messages.at(0).at(1).toString()));
    }

    void theMainActionsAreInReachWithoutScrolling_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("keycaps");
        QTest::newRow("default window") << QSize(1360, 820) << true;
        // In the narrow window the chips stay but drop their keycaps, so the keys are not shown
        // there.
        QTest::newRow("minimum window") << QSize(960, 620) << false;
    }
    void theMainActionsAreInReachWithoutScrolling()
    {
        QFETCH(QSize, window);
        QFETCH(bool, keycaps);
        Screen screen(dir_.filePath("Recordings"));
        screen.show(window);
        StageActionBar* bar = screen.shell->actionBar();
        const QRect shellRect = screen.shell->rect();
        for (ActionChip* chip : {bar->overlayButton(), bar->recordButton(), bar->liveButton()}) {
            QVERIFY(chip->isVisible());
            QVERIFY(!insideScrollingArea(chip));
            // The chip's position is relative to its parent, so it is mapped into the shell before
            // the two rectangles are compared.
            const QRect onScreen(chip->mapTo(screen.shell.get(), QPoint(0, 0)), chip->size());
            QVERIFY2(shellRect.contains(onScreen), qPrintable(chip->accessibleName()));
            // isVisible() stays true for a widget that is clipped or covered; only the visible
            // region shows that the chip can be seen in full.
            QCOMPARE(chip->visibleRegion().boundingRect(), chip->rect());
            QCOMPARE(chip->keycapShown(), keycaps);
        }
        if (keycaps)
            QCOMPARE(bar->recordButton()->keysText(), QStringLiteral("Ctrl+Shift+F9"));
        if (window == QSize(1360, 820))
            screen.shell->grab().save("/tmp/vorka_host_action_bar.png");

        // They call the same commands as the cards.
        QTest::mouseClick(bar->recordButton(), Qt::LeftButton);
        QTRY_COMPARE(screen.broadcast().recordPhase(), JobPhase::running);
        QTRY_COMPARE(bar->recordButton()->accessibleName(), QStringLiteral("Stop recording"));
        QCOMPARE(screen.shell->sidebar()->recordButton()->labelText().left(4), QStringLiteral("STOP"));
        QTest::mouseClick(bar->recordButton(), Qt::LeftButton);
        QTRY_COMPARE(screen.broadcast().recordPhase(), JobPhase::idle);
        QTest::mouseClick(bar->liveButton(), Qt::LeftButton);
        // No waiting here: without a stream key the command refuses during the click itself and
        // leaves the reason in liveError().
        QCOMPARE(screen.broadcast().liveError(), std::optional<QString>("Enter stream key for selected platform"));
        QTest::mouseClick(bar->overlayButton(), Qt::LeftButton);
        QTRY_VERIFY(screen.state().overlayMode());
    }

    void theWheelScrollsTheSidebarUnlessTheDropDownHasFocus()
    {
        Screen screen(dir_.filePath("Recordings"));
        screen.show();
        QComboBox* picker = screen.shell->sidebar()->liveCard()->platformPicker();
        auto* area = screen.shell->sidebar()->findChild<QScrollArea*>();
        // With nothing to scroll, the wheel could not move the area and the checks below would say
        // nothing about who received it.
        QVERIFY(area && area->verticalScrollBar()->maximum() > 0);
        QVERIFY(!picker->visibleRegion().isEmpty());
        const int index = picker->currentIndex();
        const int scrolled = area->verticalScrollBar()->value();

        // Without the focus the picker lets the wheel through to the sidebar: the area scrolls,
        // and the chosen platform stays.
        turnWheel(picker, 1);
        QVERIFY(area->verticalScrollBar()->value() > scrolled);
        QCOMPARE(picker->currentIndex(), index);
        QCOMPARE(screen.broadcast().streamPlatform(), StreamPlatformPreset::twitch);
        QVERIFY(!picker->hasFocus());  // passing over it gives it no focus

        // With the focus, the wheel is the picker's.
        area->ensureWidgetVisible(picker);
        picker->setFocus(Qt::TabFocusReason);
        // Read again, because bringing the picker back into view may have scrolled the area.
        const int before = area->verticalScrollBar()->value();
        turnWheel(picker, 1);
        // One notch is one entry: from twitch to dlive, and the sidebar does not move along with
        // it.
        QCOMPARE(picker->currentIndex(), index + 1);
        QCOMPARE(screen.broadcast().streamPlatform(), StreamPlatformPreset::dlive);
        QCOMPARE(area->verticalScrollBar()->value(), before);
    }

    void closingWhileRecordingAsksFirst()
    {
        Screen screen(dir_.filePath("Recordings"));
        screen.show();
        // close() returns whether the window agreed. Closing only hides the shell here, so the
        // same screen can be shown again below.
        QVERIFY(screen.shell->close());  // idle: it closes at once
        QVERIFY(!screen.shell->closeConfirmation());
        screen.show();
        screen.broadcast().toggleRecord();
        QTRY_COMPARE(screen.broadcast().recordPhase(), JobPhase::running);

        // The refusal comes back at once with the question left open inside the window, so the
        // test can go on and click its buttons.
        QVERIFY(!screen.shell->close());
        QVERIFY(screen.shell->isVisible());
        CloseConfirmation* question = screen.shell->closeConfirmation();
        QVERIFY(question && question->isVisible());
        QCOMPARE(question->title(), QStringLiteral("A RECORDING IS RUNNING"));
        // Running on without a window makes sense only where a tray icon offers the way back.
        // isVisibleTo() asks whether the button itself is hidden, apart from its parents' state.
        QCOMPARE(question->keepRunningButton()->isVisibleTo(question), QSystemTrayIcon::isSystemTrayAvailable());
        QTest::qWait(300);  // the sidebar makes room for the last file first
        screen.shell->grab().save("/tmp/vorka_close_question.png");

        QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
        QVERIFY(!screen.shell->closeConfirmation());
        QCOMPARE(screen.broadcast().recordPhase(), JobPhase::running);
        QVERIFY(screen.shell->isVisible());

        QVERIFY(!screen.shell->close());
        // Stopping needs no second close(): the window goes away by itself once the button has
        // been pressed, and the wait covers the time the recorder takes to finish.
        QTest::mouseClick(screen.shell->closeConfirmation()->stopButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen.shell->isVisible());
    }
};

// Creates the QApplication that the widgets and the tray icon need, then runs the private slots as
// tests.
QTEST_MAIN(TestHotkeysTray)
#include "tst_hotkeys_tray.moc"

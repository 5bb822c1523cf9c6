// The global hotkeys on a real X display under a window manager (Xvfb and openbox, started
// by the test): while another program's window has the keyboard, xdotool's key presses
// start and stop a recording (with the fake encoder) and enter and leave overlay mode; a
// key that another client grabbed first is reported, and the others still work, also with
// Num Lock on. The application runs on the xcb platform.
#include "capture/recorder.h"
#include "core/preferences.h"
#include "host/window_control.h"
#include "support/interface_language.h"
#include "support/relay_stub.h"
#include "support/test_paths.h"
#include "support/x_session.h"
#include "ui/shell/host_shell.h"
#include "ui/shell/hotkey_bindings.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/toast.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace vorka;

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

void key(const QString& keys)
{
    run("xdotool", {"key", keys});
}

QString focusedWindow()
{
    return run("xdotool", {"getwindowfocus"});
}

// Another X client: the game's window, which takes the keyboard, and a key it grabs on
// the root window before the app starts, as another program's hotkey would.
class OtherClient {
public:
    OtherClient()
        : connection_(xcb_connect(nullptr, nullptr))
    {
    }
    ~OtherClient() { xcb_disconnect(connection_); }

    bool connected() const { return !xcb_connection_has_error(connection_); }
    xcb_screen_t* screen() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data; }

    xcb_window_t openWindow()
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        const uint32_t values[] = {screen()->black_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_FOCUS_CHANGE};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen()->root, 200, 150, 900, 600, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen()->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const QByteArray title = "game";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
            uint32_t(title.size()), title.constData());
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        return window;
    }

    // Grabs the key with this keysym and modifier mask on the root window; true when held.
    bool grabKey(uint32_t keysym, uint16_t modifiers)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
        if (!mapping)
            return false;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
        xcb_keycode_t code = 0;
        for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(mapping) && code == 0; ++i) {
            if (syms[i] == keysym)
                code = xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
        }
        std::free(mapping);
        if (code == 0)
            return false;
        xcb_generic_error_t* error = xcb_request_check(connection_,
            xcb_grab_key_checked(
                connection_, 1, screen()->root, modifiers, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t* connection_;
};

constexpr uint32_t kF10Keysym = 0xffc7;

}  // namespace

class TestGlobalHotkeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!test::xSessionUp())
            QSKIP("no display with a window manager (Xvfb, openbox, xprop, xwininfo and xdotool are needed)");
        QStandardPaths::setTestModeEnabled(true);
        VorkaTheme::apply(*qApp);
    }

    void hotkeysDriveTheAppWhileAnotherProgramHasTheKeyboard()
    {
        QTemporaryDir dir;
        Preferences::useFile(dir.filePath("prefs.ini"));
        OtherClient other;
        QVERIFY(other.connected());
        // Ctrl+Shift+F10, the live key, belongs to another program before the app starts.
        QVERIFY(other.grabKey(kF10Keysym, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));

        test::RelayStub relay;
        relay.listen();
        auto control = std::make_shared<QtWindowControl>();
        HostShellState::Options options;
        options.signalingUrl = relay.url();
        options.windowControl = control;
        const QString folder = dir.filePath("Recordings");
        options.recorderFactory = [folder] {
            auto recorder = std::make_unique<DesktopRecorder>();
            recorder->setFfmpegPath(test::builtProgram("vorka-fake-encoder"));
            recorder->setRecordingsFolder(folder);
            return recorder;
        };
        const test::InterfaceLanguage english(Language::en);
        HostShellState session(Language::en, options);
        HostShell shell(session);
        session.start();
        QSignalSpy taken(&shell.hotkeys(), &HotkeyBindings::keysTaken);
        control->setWindow(&shell);
        control->prepareAndShow(WindowOptions {});
        QVERIFY(QTest::qWaitForWindowExposed(&shell));

        // Reported once, with the key; the other two are held.
        QTRY_COMPARE_WITH_TIMEOUT(taken.size(), 1, 10000);
        QCOMPARE(taken.at(0).at(0).toStringList(), QStringList {"Ctrl+Shift+F10"});
        QCOMPARE(shell.hotkeys().grabState(HotkeyAction::live), HotkeyGrab::taken);
        QTRY_COMPARE(shell.hotkeys().grabState(HotkeyAction::record), HotkeyGrab::active);
        QTRY_COMPARE(shell.hotkeys().grabState(HotkeyAction::overlay), HotkeyGrab::active);
        QVERIFY(Toast::current(&shell));

        // The game takes the keyboard.
        const QString game = QString::number(other.openWindow());
        run("xdotool", {"windowactivate", "--sync", game});
        QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), game, 10000);
        BroadcastCommands& broadcast = shell.state().broadcast();

        key("ctrl+shift+F9");
        QTRY_VERIFY2_WITH_TIMEOUT(
            broadcast.recordPhase() == JobPhase::running, qPrintable(shell.state().status()), 20000);
        QCOMPARE(focusedWindow(), game);
        QCOMPARE(shell.state().status(), QStringLiteral("Recording desktop..."));
        key("ctrl+shift+F9");
        QTRY_COMPARE_WITH_TIMEOUT(broadcast.recordPhase(), JobPhase::idle, 15000);
        QCOMPARE(shell.state().status(), QStringLiteral("Recording stopped"));

        // The held key does nothing here.
        key("ctrl+shift+F10");
        QTest::qWait(500);
        QCOMPARE(broadcast.livePhase(), JobPhase::idle);
        QVERIFY(!broadcast.liveError());

        // Num Lock on changes the modifiers the key arrives with; the hotkey still works.
        key("Num_Lock");
        key("ctrl+shift+F9");
        QTRY_COMPARE_WITH_TIMEOUT(broadcast.recordPhase(), JobPhase::running, 20000);
        key("ctrl+shift+F9");
        QTRY_COMPARE_WITH_TIMEOUT(broadcast.recordPhase(), JobPhase::idle, 15000);
        key("Num_Lock");

        // Into overlay mode and back, by keys alone.
        key("ctrl+shift+F11");
        QTRY_VERIFY_WITH_TIMEOUT(shell.state().overlayMode() && shell.state().overlay().idle(), 10000);
        QTRY_COMPARE(shell.size(), QSize(380, 214));
        key("ctrl+shift+F11");
        QTRY_VERIFY_WITH_TIMEOUT(!shell.state().overlayMode() && shell.state().overlay().idle(), 10000);
        QTRY_COMPARE(shell.size(), QSize(1360, 820));
        QCOMPARE(taken.size(), 1);
        Preferences::useFile(QString());
    }
};

int main(int argc, char** argv)
{
    return test::runUnderXSession<TestGlobalHotkeys>(argc, argv);
}

#include "tst_global_hotkeys.moc"

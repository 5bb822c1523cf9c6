// The host screen in a real X11 window under a window manager (Xvfb and openbox that the test
// starts itself), with the real relay and the simulated phone: another window laid over the
// whole screen makes the host ask the phone to pause, and taking it away brings the resume and
// the frames back. The test runs on the xcb platform, not offscreen.
#include "e2e/phone_link_support.h"
#include "host/window_control.h"
#include "link/gst/gst_engine.h"
#include "support/free_port.h"
#include "support/x_session.h"
#include "ui/shell/host_shell.h"
#include "ui/shell/viewer_attention.h"
#include "ui/theme/frame_ticker.h"
#include "ui/theme/vorka_theme.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;
using namespace vorka::test;

class TestCoveredWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!xSessionUp())
            QSKIP("no display with a window manager (Xvfb, openbox, xprop, xwininfo and xdotool are needed)");
        QStandardPaths::setTestModeEnabled(true);
        qputenv("VORKA_SERVER_HOST", "127.0.0.1");
        qputenv("VORKA_STUN_HOST", "127.0.0.1");
        qunsetenv("VORKA_TURN_CREDENTIAL");
        VorkaTheme::apply(*qApp);
        QVERIFY(dir_.isValid());
    }

    void coveringTheWindowPausesThePhoneAndUncoveringBringsTheFramesBack()
    {
        const int port = freeTcpPort();
        auto server = startRelay(port, dir_);
        QVERIFY(server);
        HostShellState::Options options;
        options.signalingUrl = relayUrl(port);
        options.answererFactory = gst::makeGstAnswererFactory(Settings::fromEnvironment());
        auto control = std::make_shared<QtWindowControl>();
        options.windowControl = control;
        HostShellState session(Language::tr, options);
        HostShell shell(session);
        session.start();
        control->setWindow(&shell);
        control->prepareAndShow(WindowOptions {});
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression("^\\d{6}$").match(shell.state().code()).hasMatch(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shell.attention().sight(), WindowSight::focused, 10000);

        Phone phone(relayUrl(port), shell.state().code(), {"--size", "320x240", "--duration", "90"});
        QVERIFY(phone.start());
        QTRY_COMPARE_WITH_TIMEOUT(shell.state().status(), kLive, 20000);
        VideoRenderer& renderer = *shell.state().renderer();
        QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= 10, 10000);

        // Another client's window over the whole screen, stacked above the app's.
        QWidget cover(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        cover.setGeometry(cover.screen()->geometry());
        cover.setStyleSheet("background: black");
        cover.show();
        QTRY_COMPARE_WITH_TIMEOUT(shell.attention().sight(), WindowSight::unseen, 10000);
        QCOMPARE(FrameTicker::pace(), FramePace::stopped);
        QTRY_COMPARE_WITH_TIMEOUT(phone.count("paused"), 1, 10000);
        QVERIFY(!shell.state().windowSeen());

        const quint64 shown = renderer.frameCount();
        QElapsedTimer sinceUncovered;
        sinceUncovered.start();
        cover.hide();
        QTRY_VERIFY_WITH_TIMEOUT(shell.attention().sight() != WindowSight::unseen, 10000);
        QVERIFY(FrameTicker::pace() != FramePace::stopped);
        QTRY_COMPARE_WITH_TIMEOUT(phone.count("resumed"), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() > shown, 10000);
        qInfo("the picture was back %lld ms after the cover went", sinceUncovered.elapsed());
        QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= shown + 10, 10000);
        QCOMPARE(shell.state().status(), kLive);
    }

private:
    QTemporaryDir dir_;
};

int main(int argc, char** argv)
{
    return test::runUnderXSession<TestCoveredWindow>(argc, argv);
}

#include "tst_covered_window.moc"

// Overlay mode on a real X11 window under a real window manager (Xvfb and openbox that
// the test starts itself): the window the manager sees, entry and exit, the minimum
// size, dragging by the top strip, and a desktop recording made in overlay mode. The
// test runs on the xcb platform, not offscreen.
#include "capture/recorder.h"
#include "host/window_control.h"
#include "support/interface_language.h"
#include "support/relay_stub.h"
#include "support/x_session.h"
#include "ui/overlay/overlay_hud.h"
#include "ui/overlay/overlay_view.h"
#include "ui/shell/host_shell.h"
#include "ui/studio/stage_panel.h"
#include "ui/studio/studio_stage.h"
#include "ui/test_frames.h"
#include "ui/theme/vorka_theme.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;

namespace {

// Blocks for up to 10 s and returns standard output only. A program that is missing or fails shows
// up as an empty or useless string, not as an error. The test's own event loop does not turn
// meanwhile, so the window handles what a tool did to it only after this returns.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// winId() creates the native window if there is none yet; the X tools take the number in decimal.
QString windowId(QWidget& window)
{
    return QString::number(window.winId());
}

// What the window manager knows of the client window.
QString netState(QWidget& window)
{
    return run("xprop", {"-id", windowId(window), "_NET_WM_STATE"});
}

// Keeps what follows the equals sign, so "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5" gives "1, 1,
// 20, 5" (left, right, top, bottom). If the property is not set, xprop prints no equals sign and
// the result is empty, which is not the same as four zeros.
QString frameExtents(QWidget& window)
{
    const QString line = run("xprop", {"-id", windowId(window), "_NET_FRAME_EXTENTS"});
    return line.section('=', 1).trimmed();
}

// Asks the X server and not Qt, which may already report a size that was only requested. Output
// without a match gives 0 x 0, so a polling comparison simply tries again.
QSize clientSize(QWidget& window)
{
    const QString info = run("xwininfo", {"-id", windowId(window)});
    const auto width = QRegularExpression("Width: (\\d+)").match(info);
    const auto height = QRegularExpression("Height: (\\d+)").match(info);
    return QSize(width.captured(1).toInt(), height.captured(1).toInt());
}

}  // namespace

// Each test builds a fresh App, switches modes through its OverlaySwitch, waits in settle() and
// then checks the result with the X tools. Those checks poll, because the window manager answers
// in its own time.
class TestOverlayWindow : public QObject {
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so the order below matters: the shell goes before
    // the session it refers to, and the session before the relay it is connected to.
    struct App {
        explicit App(const QString& recordingsFolder = QString())
            : english(Language::en)
            , control(std::make_shared<QtWindowControl>())  // animated, as in the app
        {
            relay.listen();
            HostShellState::Options options;
            options.signalingUrl = relay.url();
            options.windowControl = control;
            // The folder is captured by value because the factory can be called long after the
            // constructor's parameter is gone. An empty folder leaves the recorder's own choice in
            // place.
            options.recorderFactory = [recordingsFolder] {
                auto recorder = std::make_unique<DesktopRecorder>();
                if (!recordingsFolder.isEmpty())
                    recorder->setRecordingsFolder(recordingsFolder);
                return recorder;
            };
            session = std::make_unique<HostShellState>(Language::en, options);
            shell = std::make_unique<HostShell>(*session);
            session->start();
            // prepareAndShow() is given options but no window, so the control must have its window
            // first.
            control->setWindow(shell.get());
            control->prepareAndShow(WindowOptions {});
        }
        OverlaySwitch& overlay() { return shell->state().overlay(); }
        // The task is not awaited: polling idle() keeps the event loop turning, which lets the
        // switch go on. A failed check here returns from settle() only, so the calling test
        // carries on to its next line.
        void settle(QCoro::Task<> task)
        {
            Q_UNUSED(task);
            QTRY_VERIFY(overlay().idle());
            QTest::qWait(300);  // the manager's answer to the last request
        }

        test::InterfaceLanguage english;
        test::RelayStub relay;
        std::shared_ptr<QtWindowControl> control;
        std::unique_ptr<HostShellState> session;  // outlives its screen, as in the app
        std::unique_ptr<HostShell> shell;
    };

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class.
        if (!test::xSessionUp())
            QSKIP("no display with a window manager (Xvfb, openbox, xprop, xwininfo and xdotool are needed)");
        QStandardPaths::setTestModeEnabled(true);
        VorkaTheme::apply(*qApp);
    }

    void enterGivesAnUndecoratedWindowAboveOthersAndExitRestoresIt()
    {
        App app;
        QWidget& window = *app.shell;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The extents are empty or zero until the manager has decorated the window. The position
        // is read only after that, since it is the reference for the check after exit.
        QTRY_VERIFY(frameExtents(window) != "0, 0, 0, 0" && !frameExtents(window).isEmpty());
        QTest::qWait(300);
        const QPoint before = window.pos();
        QCOMPARE(clientSize(window), QSize(1360, 820));
        const std::optional<QRectF> defaultFrame = app.shell->stagePanel()->stage()->frameRect();

        app.settle(app.overlay().enter());
        QTRY_VERIFY(netState(window).contains("_NET_WM_STATE_ABOVE"));
        QTRY_COMPARE(frameExtents(window), QString("0, 0, 0, 0"));
        // The height is 9/16 of the width, rounded: 380 x 9 / 16 = 213.75, so 214.
        QTRY_COMPARE(clientSize(window), QSize(380, 214));
        QVERIFY(window.isVisible());
        QVERIFY(app.shell->overlayView());

        // Moved and resized by hand (through the manager, as a user would).
        run("xdotool", {"windowmove", windowId(window), "700", "400"});
        // The overlay must really leave its first size and place; otherwise the checks after exit
        // could pass without anything being restored.
        run("xdotool", {"windowsize", windowId(window), "500", "281"});
        QTRY_COMPARE(clientSize(window), QSize(500, 281));
        QTRY_VERIFY(window.pos() != before);

        app.settle(app.overlay().exit());
        QTRY_COMPARE(clientSize(window), QSize(1360, 820));
        QTRY_VERIFY(!netState(window).contains("_NET_WM_STATE_ABOVE"));
        QTRY_VERIFY(frameExtents(window) != "0, 0, 0, 0");
        QTRY_COMPARE(window.pos(), before);
        QVERIFY(!app.shell->overlayView());
        QCOMPARE(app.shell->stagePanel()->stage()->frameRect(), defaultFrame);
    }

    // 0.6 asks for 228 x 128, under the overlay's 240 x 140 minimum: the minimum wins.
    void theMinimumSizeWinsBelowTheSmallestOverlay()
    {
        App app;
        QVERIFY(QTest::qWaitForWindowExposed(app.shell.get()));
        // The scale is set once before entry and once inside the overlay, so both a stored scale
        // and a live resize are covered.
        app.settle(app.overlay().setScale(0.6));
        app.settle(app.overlay().enter());
        QTRY_COMPARE(clientSize(*app.shell), QSize(240, 140));
        app.settle(app.overlay().setScale(2.2));
        // 380 x 2.2 = 836, and 836 x 9 / 16 = 470.25, so 470.
        QTRY_COMPARE(clientSize(*app.shell), QSize(836, 470));
    }

    void draggingTheTopStripMovesTheWindowWhileTheHudIsHidden()
    {
        App app;
        QVERIFY(QTest::qWaitForWindowExposed(app.shell.get()));
        app.settle(app.overlay().enter());
        OverlayView* view = app.shell->overlayView();
        // Shortens the HUD's hide delay to a hundredth, so the drag need not wait for the full
        // time.
        view->setHudDelayScale(0.01);
        QTest::mouseMove(view, QPoint(10, 100));
        QTRY_VERIFY(!view->hudVisible());
        QTest::qWait(300);
        const QPoint before = app.shell->pos();
        // xdotool works in screen coordinates, so the point in the strip is converted first.
        const QPoint grip = app.shell->mapToGlobal(QPoint(150, 12));
        const QString x = QString::number(grip.x()), y = QString::number(grip.y());
        // Both moves are counted from the grip and not from each other, so the whole travel is 90
        // by 60 and not 120 by 80.
        run("xdotool",
            {"mousemove", x, y, "sleep", "0.2", "mousedown", "1", "sleep", "0.2", "mousemove",
                QString::number(grip.x() + 30), QString::number(grip.y() + 20), "sleep", "0.2", "mousemove",
                QString::number(grip.x() + 90), QString::number(grip.y() + 60), "sleep", "0.2", "mouseup", "1"});
        QTRY_VERIFY2(app.shell->pos() != before, "the window did not move");
        const QPoint moved = app.shell->pos() - before;
        // Accepts 86 to 94 pixels across and 56 to 64 down.
        QVERIFY2(qAbs(moved.x() - 90) <= 4 && qAbs(moved.y() - 60) <= 4,
            qPrintable(QString("moved by %1,%2").arg(moved.x()).arg(moved.y())));
    }

    // The desktop recording captures the screen, so the floating camera is in the file.
    void aRecordingStartedInOverlayModeContainsTheOverlay()
    {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
            QSKIP("ffmpeg is not installed");
        qputenv("PULSE_SERVER", "unix:/nonexistent");
        QTemporaryDir recordings;
        App app(recordings.path());
        QVERIFY(QTest::qWaitForWindowExposed(app.shell.get()));
        // A camera that shows one flat magenta picture.
        auto camera = std::make_shared<test::PushSource>();
        app.shell->state().renderer()->setSource(camera);
        QImage magenta(640, 360, QImage::Format_RGB32);
        magenta.fill(QColor(255, 0, 255));
        // The picture is pushed once; the wait for hasFrame() below makes sure it has arrived
        // before recording begins.
        camera->push(magenta);
        app.settle(app.overlay().enter());
        QTRY_VERIFY(app.shell->state().renderer()->hasFrame());

        OverlayView* view = app.shell->overlayView();
        QTest::mouseClick(view->hud()->recordButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(app.shell->state().broadcast().recording(), 20000);
        QCOMPARE(app.shell->state().status(), QString("Recording with camera overlay..."));
        QTest::qWait(2500);
        // Taken while the overlay is still up. The screen position serves directly as the pixel
        // position in the still, as the recording shows the whole screen at its own size: a 380 x
        // 214 overlay at (700, 400) would give (889, 506).
        const QPoint centre = app.shell->mapToGlobal(app.shell->rect().center());
        app.shell->state().broadcast().toggleRecord();
        QTRY_VERIFY_WITH_TIMEOUT(!app.shell->state().broadcast().recording(), 15000);
        const QString file = app.shell->state().lastFile();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > 1000, 10000);

        // The overlay was up before the encoder started: its first frame shows it already
        // (a loaded machine may leave only a second or so of video).
        const QString still = recordings.filePath("still.png");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-i", file, "-frames:v", "1", "-y", still});
        QVERIFY(ffmpeg.waitForFinished(30000));
        const QImage frame(still);
        QVERIFY2(!frame.isNull(), qPrintable(QString::fromLocal8Bit(ffmpeg.readAllStandardError())));
        const QColor pixel = frame.pixelColor(centre);
        // Video encoding shifts colours a little, so pure magenta (255, 0, 255) is not required:
        // (240, 10, 238) passes, while a grey of (128, 128, 128) fails.
        QVERIFY2(pixel.red() > 180 && pixel.green() < 90 && pixel.blue() > 180, qPrintable(pixel.name()));
    }
};

// An xcb application connects to its display when it is constructed, so the helper takes control
// before one exists.
int main(int argc, char** argv)
{
    return test::runUnderXSession<TestOverlayWindow>(argc, argv);
}

#include "tst_overlay_window.moc"

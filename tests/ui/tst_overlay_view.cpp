// The overlay card, the host screen's switch to the overlay view and back, and the
// overlay view itself: HUD timings, the drag strip, the record button and the camera.
#include "capture/recorder.h"
#include "core/clock_text.h"
#include "support/interface_language.h"
#include "support/relay_stub.h"
#include "support/test_paths.h"
#include "support/window_control_fake.h"
#include "test_frames.h"
#include "ui/overlay/overlay_card.h"
#include "ui/overlay/overlay_hud.h"
#include "ui/overlay/overlay_view.h"
#include "ui/shell/host_shell.h"
#include "ui/sidebar/sidebar.h"
#include "ui/studio/stage_panel.h"
#include "ui/studio/studio_slider.h"
#include "ui/theme/vorka_theme.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vorka;
using namespace std::chrono_literals;

namespace {

// A host screen on a fake window, recording through the fake encoder.
struct Screen {
    // The order matters: the relay listens before its address is read, the session exists before
    // the shell that refers to it, and the session starts only once the shell is there to follow
    // it.
    Screen()
        : window(std::make_shared<FakeWindowControl>())
    {
        relay.listen();
        HostShellState::Options options;
        options.signalingUrl = relay.url();
        options.windowControl = window;
        // Copied into the factory by value, so the factory needs nothing from this Screen when it
        // is called later.
        const QString folder = recordings.path();
        options.recorderFactory = [folder] {
            auto recorder = std::make_unique<DesktopRecorder>();
            recorder->setFfmpegPath(test::builtProgram("vorka-fake-encoder"));
            recorder->setRecordingsFolder(folder);
            return recorder;
        };
        session = std::make_unique<HostShellState>(Language::en, options);
        shell = std::make_unique<HostShell>(*session);
        session->start();
        shell->resize(1360, 820);
        shell->show();
    }
    // Stops a running recording and waits for it to end. Otherwise the session and the recordings
    // folder would be destroyed while the encoder is still at work.
    ~Screen()
    {
        if (shell->state().broadcast().recording()) {
            shell->state().broadcast().toggleRecord();
            QTRY_VERIFY(!shell->state().broadcast().recording());
        }
    }
    // Searches the sidebar's children on each call and gives null when there is no card.
    OverlayCard* card() const { return shell->sidebar()->findChild<OverlayCard*>(); }
    // Opens the overlay the way a user does, then waits until the switch has settled and the view
    // exists. The result of the wait is dropped, so after a timeout this may return null, which
    // callers check with QVERIFY.
    OverlayView* enterOverlay()
    {
        QTest::mouseClick(card()->openButton(), Qt::LeftButton);
        (void)QTest::qWaitFor([this] { return shell->state().overlay().idle() && shell->overlayView(); });
        // The fake window only notes the size asked for, so the shell is given the overlay size by
        // hand.
        shell->resize(380, 214);  // what the window control does to the real window
        return shell->overlayView();
    }

    // Members are destroyed from the last to the first: the shell, the session, the window, the
    // relay, and then the recordings folder. Keep this order, as each one is used by those below
    // it.
    test::InterfaceLanguage shown {Language::en};
    QTemporaryDir recordings;
    test::RelayStub relay;
    std::shared_ptr<FakeWindowControl> window;
    std::unique_ptr<HostShellState> session;  // outlives its screen, as in the app
    std::unique_ptr<HostShell> shell;
};

// The HUD's countdown lies in (low, high] milliseconds.
bool countdownIn(OverlayView* view, int low, int high)
{
    // The upper bound is included because a countdown read at once may still show its full time;
    // the gap below it allows for a slow machine.
    return view->hudRemainingMs() > low && view->hudRemainingMs() <= high;
}

}  // namespace

class TestOverlayView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Sends standard paths to test locations, so the user's own settings and files are not
        // touched.
        QStandardPaths::setTestModeEnabled(true);
        VorkaTheme::apply(*qApp);
        qputenv("DISPLAY", ":424");
    }

    void cardTexts_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("percent");
        QTest::newRow("min") << 0.6 << "60%";
        QTest::newRow("one") << 1.0 << "100%";
        // 1.235 is 123.5%, which must round up to 124; cutting off the fraction would give 123.
        QTest::newRow("half up") << 1.235 << "124%";
        QTest::newRow("max") << 2.2 << "220%";
    }
    void cardTexts()
    {
        QFETCH(double, scale);
        QFETCH(QString, percent);
        QCOMPARE(OverlayCard::percentText(scale), percent);
    }

    void cardSitsAfterTheLiveCardAndLocksTheScaleWhileRecording()
    {
        Screen screen;
        OverlayCard* card = screen.card();
        QVERIFY(card);
        QVERIFY(card->isVisible());
        QCOMPARE(card->percentLabel()->text(), "100%");
        QVERIFY(card->scaleSlider()->isEnabled());
        QCOMPARE(card->openButton()->accessibleName(), "Open overlay mode");
        // The texts are switched before the session announces the language, so the card finds the
        // new ones when it updates. The same card object must follow, without being rebuilt.
        screen.shown.show(Language::tr);
        screen.session->setLanguage(Language::tr);
        QCOMPARE(card->openButton()->accessibleName(), "Overlay modunu ac");

        // Emitting the slider's signal stands in for a drag and tests the link from slider to
        // overlay state to label.
        emit card->scaleSlider()->valueChanged(1.5);
        QCOMPARE(screen.shell->state().overlay().scale(), 1.5);
        QCOMPARE(card->percentLabel()->text(), "150%");

        screen.shell->state().broadcast().toggleRecord();
        // Recording starts through a separate encoder program, so the flag turns on some time
        // after the call.
        QTRY_VERIFY(screen.shell->state().broadcast().recording());
        // Only the scale is locked during a recording; the overlay can still be opened.
        QVERIFY(!card->scaleSlider()->isEnabled());
        QVERIFY(card->openButton()->isEnabled());
        // Opening during a recording works; the status names the overlay from the next start.
        OverlayView* view = screen.enterOverlay();
        QVERIFY(view && view->isVisible());
    }

    void theOverlayReplacesTheStudioAndTheWayBackRestoresIt()
    {
        Screen screen;
        QSignalSpy left(&screen.shell->state(), &HostShellState::overlayLeft);
        OverlayView* view = screen.enterOverlay();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QVERIFY(!screen.shell->sidebar()->isVisible());
        QVERIFY(!screen.shell->stagePanel()->isVisible());
        // Read from the fake window, so this checks what was asked of the window and not the
        // resize() in enterOverlay().
        QCOMPARE(screen.window->window.bounds.size, QSize(380, 214));
        QVERIFY(screen.window->window.alwaysOnTop && screen.window->window.titleBarHidden);

        QTest::mouseClick(view->hud()->backButton(), Qt::LeftButton);
        // The view is gone after this wait, so neither it nor its HUD may be used further down.
        QTRY_VERIFY(!screen.shell->overlayView());
        QVERIFY(screen.shell->sidebar()->isVisible());
        QVERIFY(screen.shell->stagePanel()->isVisible());
        QCOMPARE(left.size(), 1);
        // Position and size both have to come back, not the size alone.
        QCOMPARE(screen.window->window.bounds, (WindowBounds {QPoint(120, 120), QSize(1360, 820)}));
    }

    void hudTimings()
    {
        Screen screen;
        {
            // Shown for 2 s after it is made (one not under the pointer, which would show it too).
            OverlayView fresh(screen.shell->state());
            // The inner scope destroys this extra view before the real overlay is opened.
            QVERIFY(fresh.hudVisible());
            QVERIFY2(countdownIn(&fresh, 1500, 2000), qPrintable(QString::number(fresh.hudRemainingMs())));
        }
        OverlayView* view = screen.enterOverlay();
        QVERIFY(view);
        // Pointer activity restarts a 3 s countdown.
        QTest::mouseMove(view, QPoint(100, 120));
        // A range above 2500 cannot be met by the 2 s countdown a new view starts with, so the
        // move must have restarted it.
        QVERIFY2(countdownIn(view, 2500, 3000), qPrintable(QString::number(view->hudRemainingMs())));

        // REC: the HUD stays while the recording starts, then leaves 1.2 s after the flag.
        QPushButton* rec = view->hud()->recordButton();
        QCOMPARE(rec->text(), "REC");
        QTest::mouseClick(rec, Qt::LeftButton);
        // The countdown is measured from the moment the flag turns on, hence the wait before
        // reading it.
        QTRY_VERIFY(screen.shell->state().broadcast().recording());
        QVERIFY(view->hudVisible());
        // At most 1200 ms may be left, so the longer countdown from the pointer activity must have
        // been replaced.
        QVERIFY2(countdownIn(view, 900, 1200), qPrintable(QString::number(view->hudRemainingMs())));
        // While recording, the button shows the elapsed time in place of its name; this is read
        // within the first second.
        QCOMPARE(rec->text(), "00:00:00");
        // Activity while recording: 1.4 s.
        QTest::mouseMove(view, QPoint(120, 120));
        QVERIFY2(countdownIn(view, 1100, 1400), qPrintable(QString::number(view->hudRemainingMs())));

        // Stopping from the HUD keeps it up 2 s after the flag turns off.
        QTest::mouseClick(rec, Qt::LeftButton);
        QTRY_VERIFY(!screen.shell->state().broadcast().recording());
        QVERIFY(view->hudVisible());
        // More than 1500 ms cannot be left over from the 1.4 s countdown, so stopping must have
        // started a new one.
        QVERIFY2(countdownIn(view, 1500, 2000), qPrintable(QString::number(view->hudRemainingMs())));
        QCOMPARE(rec->text(), "REC");

        // The countdown ends: the HUD hides and lets the pointer through.
        view->setHudDelayScale(0.02);
        // The move starts a countdown at the new scale: 3 s times 0.02 is 60 ms.
        QTest::mouseMove(view, QPoint(140, 120));
        QTRY_VERIFY(!view->hudVisible());
        // A hidden HUD that still took the mouse would block clicks meant for the camera beneath
        // it.
        QVERIFY(view->hud()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void dragStripMovesAndACameraClickOnlyShowsTheHud()
    {
        Screen screen;
        OverlayView* view = screen.enterOverlay();
        QVERIFY(view);
        view->setHudDelayScale(0.02);
        // The HUD must be gone first, or the later check could not tell that the camera click
        // brought it back.
        QTRY_VERIFY(!view->hudVisible());
        test::Mouse mouse(screen.shell.get());
        mouse.press(QPoint(200, 10));  // the top 26 pixels
        // The window drag begins on the press itself, before any movement or release.
        QCOMPARE(screen.window->dragStarts, 1);
        mouse.release(QPoint(200, 10));
        // Waits for the HUD to be hidden again, so the next click starts from the same state.
        QTRY_VERIFY(!view->hudVisible());

        mouse.click(QPoint(200, 150));  // the camera
        // Still 1: the click on the camera started no second drag.
        QCOMPARE(screen.window->dragStarts, 1);
        QVERIFY(view->hudVisible());
        QVERIFY(!screen.shell->state().broadcast().recording());
    }

    void clockText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("7s") << 7 << "00:00:07";
        // 3725 s is 3600 + 120 + 5, so one hour, two minutes and five seconds.
        QTest::newRow("1h2m5s") << 3725 << "01:02:05";
        // 360000 s is exactly 100 hours; the hours grow to three digits instead of wrapping round.
        QTest::newRow("100h") << 360000 << "100:00:00";
    }
    void clockText()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(liveClockText(std::chrono::seconds(seconds)), text);
    }

    void cameraAndFrameAreDrawn()
    {
        Screen screen;
        OverlayView* view = screen.enterOverlay();
        QVERIFY(view);
        // Without a stream: black with the icon, the dim frame.
        QCOMPARE(view->frameColor(), QColor::fromRgba(0x1FFFFFFF));
        // Taken before a source is set, so this is the picture without a stream.
        QImage empty = view->grab().toImage();
        QCOMPARE(QColor(empty.pixel(190, 150)).lightness() < 40, true);

        // This source delivers a frame only when push() is called, so the test decides when the
        // picture arrives.
        auto source = std::make_shared<test::PushSource>();
        screen.shell->state().renderer()->setSource(source);
        source->push(test::cameraTestFrame());
        // The frame reaches the renderer some time after the push; grabbing earlier could still
        // show the empty view.
        QTRY_VERIFY(screen.shell->state().renderer()->hasFrame());
        screen.shell->state().setMirror(true);
        const QImage shot = view->grab().toImage();
        // Mirrored: the green screen of the picture's left side is on the right.
        const QColor right = shot.pixelColor(shot.width() - 40, shot.height() / 2);
        // Limits instead of an exact green leave room for the changes that scaling and colour
        // conversion bring.
        QVERIFY2(right.green() > 150 && right.red() < 80, qPrintable(right.name()));
        // A picture is saved only if the variable names a folder, so ordinary runs write nothing.
        if (const QByteArray dir = qgetenv("VORKA_SCREENSHOT_DIR"); !dir.isEmpty()) {
            // Stretches the 3 s countdown to 300 s, so the HUD brought up by the next move is
            // still there when the shell is grabbed.
            view->setHudDelayScale(100);
            QTest::mouseMove(view, QPoint(100, 100));
            screen.shell->grab().save(QString::fromLocal8Bit(dir) + "/overlay_offscreen.png");
        }
    }
};

QTEST_MAIN(TestOverlayView)
#include "tst_overlay_view.moc"

/*
 * Runs the host screen against a stub relay and checks its column layout, its sidebar and its
 * studio controls. Each test lets the relay listen first, because building a Screen reads the
 * relay's address and starts the session at once. From there the tests work in both directions: a
 * click on a widget has to show up in the session state, and a relay message or a state change has
 * to show up in the widgets. One test also feeds a painted still picture through the renderer and
 * saves the whole window as an image to look at.
 */
#include "core/filters.h"
#include "support/interface_language.h"
#include "support/relay_stub.h"
#include "ui/shell/host_shell.h"
#include "ui/shell/stage_action_bar.h"
#include "ui/sidebar/connection_card.h"
#include "ui/sidebar/pairing_card.h"
#include "ui/sidebar/sidebar.h"
#include "ui/studio/chip_tile.h"
#include "ui/studio/stage_panel.h"
#include "ui/studio/studio_controls.h"
#include "ui/studio/studio_slider.h"
#include "ui/studio/studio_switch.h"
#include "ui/theme/vorka_theme.h"
#include "ui/widgets/lang_pill.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace vorka;
using vorka::test::RelayStub;

namespace {

// The host screen over its session, started as the boot starts it.
struct Screen {
    Screen(RelayStub& relay, Language language)
        : state(language, {relay.url(), {}})
        , shell(state)
    {
        // Started only once the shell exists, so nothing the session does on starting comes before
        // the screen that shows it.
        state.start();
    }

    // Declared before the shell, which is built on a reference to it; members are destroyed in
    // reverse order, so the state also outlives the shell.
    HostShellState state;
    HostShell shell;
};

// A camera that shows one colourful still picture.
class StillCamera : public VideoSource {
public:
    // Pushes its single frame before returning and does not keep the sink, which is why detaching
    // has nothing to undo.
    void attachVideoSink(std::shared_ptr<FrameSink> sink) override
    {
        QImage frame(1280, 720, QImage::Format_RGB32);
        QPainter p(&frame);
        QLinearGradient sky(0, 0, 0, 720);
        sky.setColorAt(0, QColor(40, 90, 160));
        sky.setColorAt(1, QColor(220, 140, 90));
        // A new QImage holds uninitialised pixels, so the gradient has to cover the whole frame
        // before the shapes go on top.
        p.fillRect(frame.rect(), sky);
        p.setBrush(QColor(30, 200, 80));
        p.setPen(Qt::NoPen);
        // The centre lies below the 720 high picture: the ellipse spans y from 520 to 1120, so
        // only its top 200 rows show, as a hill.
        p.drawEllipse(QPoint(640, 820), 700, 300);
        p.setBrush(QColor(250, 230, 120));
        p.drawEllipse(QPoint(960, 200), 80, 80);
        p.end();
        sink->push(frame);
    }
    void detachVideoSink() override { }
};

}  // namespace

class TestHostShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VorkaTheme::apply(*qApp); }

    void columnsFollowTheWindowSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("sidebarWidth");
        QTest::addColumn<int>("controlsHeight");
        // Inner size is the window less 14 on each side.
        QTest::newRow("default window") << QSize(1360, 820) << false << 380 << 192;
        // The smallest window that still gets the roomy layout: 1348 - 28 = 1320 and 788 - 28 =
        // 760 inside. The next two rows take one pixel off either side, and each alone is enough
        // to turn the layout compact.
        QTest::newRow("roomy threshold") << QSize(1348, 788) << false << 380 << 192;
        // Here 0.33 x 1319 would be 435, so the expected 340 is a ceiling on the share that the
        // minimum window's row works out.
        QTest::newRow("one pixel narrower") << QSize(1347, 788) << true << 340 << 236;
        QTest::newRow("one pixel lower") << QSize(1348, 787) << true << 340 << 236;
        QTest::newRow("minimum window") << QSize(960, 620) << true << 308 << 236;  // 0.33 x 932 = 307.56
    }
    void columnsFollowTheWindowSize()
    {
        QFETCH(QSize, window);
        QFETCH(bool, compact);
        QFETCH(int, sidebarWidth);
        QFETCH(int, controlsHeight);
        RelayStub relay;
        QVERIFY(relay.listen());
        Screen screen(relay, Language::tr);
        HostShell* shell = &screen.shell;
        shell->resize(window);
        shell->show();
        QCOMPARE(shell->compact(), compact);
        QCOMPARE(shell->sidebar()->geometry(), QRect(14, 14, sidebarWidth, window.height() - 28));
        // 12 is the gap between the columns. In the default window the right column starts at 14 +
        // 380 + 12 = 406 and is 1360 - 14 - 406 = 940 wide.
        const int rightLeft = 14 + sidebarWidth + 12;
        QCOMPARE(shell->controlsBox()->geometry(),
            QRect(rightLeft, window.height() - 14 - controlsHeight, window.width() - 14 - rightLeft, controlsHeight));
        // The action bar sits between the stage and the controls, 10 from each.
        const QRect bar = shell->actionBar()->geometry();
        QCOMPARE(bar.height(), StageActionBar::kHeightPx);
        QCOMPARE(bar.left(), rightLeft);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap. With
        // controls 192 high in an 820 high window they start at 614, so the bar's last row is 603.
        QCOMPARE(shell->stagePanel()->geometry().bottom() + 1 + 10, bar.top());
        QCOMPARE(bar.bottom() + 1 + 10, shell->controlsBox()->geometry().top());
    }

    void sidebarShowsCodeStatusAndSwitchesLanguage()
    {
        RelayStub relay;
        QVERIFY(relay.listen());
        Screen screen(relay, Language::tr);
        HostShell* shell = &screen.shell;
        QSignalSpy chosen(&shell->state(), &HostShellState::languageRequested);
        shell->resize(1360, 820);
        shell->show();
        // The code is sent only after the screen's first message has arrived, so the relay has a
        // connection to answer on.
        QTRY_COMPARE(relay.received.size(), 1);
        relay.sendJson({{"type", "hosted"}, {"code", "318204"}});
        QTRY_COMPARE(shell->sidebar()->pairingCard()->code(), "318204");
        QCOMPARE(shell->sidebar()->connectionCard()->statusText(), "Hazir. Kodu telefona gir.");
        QVERIFY(shell->sidebar()->pill(Language::tr)->isSelected());

        QTest::mouseClick(shell->sidebar()->pill(Language::en), Qt::LeftButton);
        QCOMPARE(chosen.count(), 1);
        QVERIFY(chosen.first().first().value<Language>() == Language::en);
        QVERIFY(shell->sidebar()->pill(Language::tr)->isSelected());  // the boot sets it once stored
        const test::InterfaceLanguage english(Language::en);          // as the boot does once it is stored
        shell->state().setLanguage(Language::en);
        QCOMPARE(shell->sidebar()->connectionCard()->statusText(), "Ready. Enter code on phone.");
        QVERIFY(shell->sidebar()->pill(Language::en)->isSelected());

        shell->sidebar()->pairingCard()->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), "318204");

        shell->state().renderer()->setSource(std::make_shared<StillCamera>());
        QTRY_VERIFY(shell->state().renderer()->hasFrame());
        QApplication::processEvents();
        shell->grab().save("/tmp/vorka_host_screen.png");
    }

    void studioControlsChangeTheControllerAndTheStage()
    {
        RelayStub relay;
        QVERIFY(relay.listen());
        Screen screen(relay, Language::en);
        HostShell* shell = &screen.shell;
        shell->resize(1360, 820);
        shell->show();
        StudioControls* controls = shell->studioControls();
        controls->mirrorSwitch()->click();
        const auto noir
            = std::find_if(camFilters().begin(), camFilters().end(), [](const CamFilter& f) { return f.id == "noir"; });
        // The filter's position in camFilters() serves as the chip's index, so the chips must stay
        // in the order of that list.
        QTest::mouseClick(controls->filterChips()[int(noir - camFilters().begin())], Qt::LeftButton);
        QTest::mouseClick(controls->backdropChips().last(), Qt::LeftButton);
        controls->bluePreset()->click();
        // End takes the slider to its maximum, which the check below expects to be 60.
        QTest::keyClick(controls->cornerSlider(), Qt::Key_End);
        const StudioSettings& studio = shell->state().studio();
        QVERIFY(studio.mirror);
        QCOMPARE(studio.filterId, "noir");
        QCOMPARE(studio.bgTreatment, BgTreatment::studio);
        // One click on the blue preset sets both hue and strength. QCOMPARE compares doubles with
        // a small tolerance, so 0.56 need not match to the last bit.
        QCOMPARE(studio.chromaHue, 220.0);
        QCOMPARE(studio.chromaStrength, 0.56);
        QCOMPARE(studio.cornerRadius, 60.0);
        // The stage shows what the controller holds.
        QCOMPARE(shell->studioControls()->studio(), studio);
    }
};

// The test class is declared in this .cpp, so the moc output has to be included after it for its
// slots and meta-object to exist.
QTEST_MAIN(TestHostShell)
#include "tst_host_shell.moc"

/*
 * Drives a StagePanel with simulated mouse input, studio settings and camera frames, then checks
 * widget state and grabbed pixels. Fixture puts the panel at (20, 20) on a page, with a stage of
 * 1000 x 560, so a point in a page grab is the stage point plus 20 both ways. The waiting card
 * shows until offerFrame() has fed the renderer; only then are the frame and its picture there to
 * test. Some tests also save PNGs under /tmp to be looked at by eye.
 */
#include "test_frames.h"

#include "core/filters.h"
#include "link/video_renderer.h"
#include "support/interface_language.h"
#include "ui/studio/camera_layer.h"
#include "ui/studio/resizable_frame.h"
#include "ui/studio/reticle.h"
#include "ui/studio/stage_panel.h"
#include "ui/studio/studio_background.h"
#include "ui/studio/studio_stage.h"
#include "ui/studio/waiting_panel.h"
#include "ui/theme/animation.h"
#include "ui/theme/glass_card.h"
#include "ui/theme/icons.h"
#include "ui/theme/palette.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace vorka;

// Test data columns carry their values in a QVariant, so types used with addColumn() and QFETCH
// must be known to Qt's meta-type system.
Q_DECLARE_METATYPE(BgTreatment)
Q_DECLARE_METATYPE(std::optional<vorka::YuvLayout>)

namespace {

// The window around the panel: the page colour, so the panel's shadows show.
class Page : public QWidget {
public:
    // The attribute tells Qt not to clear the widget before painting, so paintEvent() has to cover
    // the whole rect or stale pixels would stay.
    Page() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), palette::color(palette::night)); }
};

// Members are destroyed in reverse order: the page goes first and deletes the panel, its child,
// while the renderer that the panel points to still exists.
struct Fixture {
    VideoRenderer renderer;
    Page page;
    StagePanel* panel;

    Fixture()
    {
        page.resize(1040, 600);
        panel = new StagePanel(&renderer, &page);
        panel->setGeometry(20, 20, 1000, 560);
        panel->stage()->freezePhase(0.3);
        page.show();
    }
    StudioStage* stage() const { return panel->stage(); }
    // As RGB pixels, or as a decoder's planes in the given layout (as the phone's come).
    void offerFrame(std::optional<YuvLayout> planes = std::nullopt)
    {
        // The source is set before the frame is pushed, so the renderer is already attached to it
        // when the frame comes.
        auto source = std::make_shared<test::PushSource>();
        renderer.setSource(source);
        const QImage frame = test::cameraTestFrame();
        // Both forms are made from the same test picture, so a test can expect the same colours
        // whichever layout it asks for.
        source->push(planes ? VideoFrame::planarCopy(frame, *planes) : VideoFrame(frame));
        // Runs the event loop until the renderer holds the frame, so callers can check the stage
        // straight after this returns.
        QTRY_VERIFY(renderer.hasFrame());
    }
};

// The name "waiting" gives /tmp/vorka_studio_waiting.png; a later run overwrites the file.
QString outputPath(const QString& name)
{
    return QStringLiteral("/tmp/vorka_studio_%1.png").arg(name);
}

}  // namespace

// The tests build their own Fixture, and a data-driven one builds it anew for each row, so a
// selection, frame position or setting does not carry over.
class TestStudioStage : public QObject {
    Q_OBJECT
    static void framesInEveryForm()
    {
        // An empty optional stands for plain RGB, matching the default argument of offerFrame().
        // The helper is not a slot, so Qt Test does not run it as a test; the _data slots call it.
        QTest::addColumn<std::optional<YuvLayout>>("planes");
        QTest::newRow("rgb") << std::optional<YuvLayout>();
        QTest::newRow("i420") << std::optional<YuvLayout>(YuvLayout::i420);
        QTest::newRow("nv12") << std::optional<YuvLayout>(YuvLayout::nv12);
    }

private slots:
    // Runs once before the other tests, when QTEST_MAIN has already created the application that
    // font loading needs.
    void initTestCase() { loadEmbeddedFonts(); }

    void waitingCardFollowsPairing()
    {
        Fixture f;
        WaitingPanel* waiting = f.stage()->waitingPanel();
        QVERIFY(waiting->isVisible());
        QVERIFY(!f.stage()->frame()->isVisible());
        QCOMPARE(waiting->titleText(), QStringLiteral("Telefon bekleniyor"));
        QCOMPARE(waiting->iconName(), QStringLiteral("phone_iphone_rounded"));
        f.panel->setPhonePaired(true);
        QCOMPARE(waiting->titleText(), QStringLiteral("Baglanti kuruluyor..."));
        QCOMPARE(waiting->iconName(), QStringLiteral("autorenew"));
        // The language changes while the card is on screen, so the next checks prove that the
        // shown text follows without a new setPhonePaired() call.
        const test::InterfaceLanguage english(Language::en);
        QCOMPARE(waiting->titleText(), QStringLiteral("Negotiating link..."));
        QCOMPARE(waiting->hintText(), QStringLiteral("Enter the pairing code on VORKA Mobile"));
        QCOMPARE(waiting->entrance(), 1.0);
        f.page.grab().save(outputPath("waiting"));

        f.offerFrame();
        QVERIFY(!waiting->isVisible());
        QVERIFY(f.stage()->frame()->isVisible());
    }

    void waitingCardRisesIntoPlace()
    {
        // Must come before the Fixture, whose constructor shows the page: the entrance has to be
        // running already when the first checks read it.
        setAnimationSpeed(1);
        Fixture f;
        WaitingPanel* waiting = f.stage()->waitingPanel();
        // The settled card is centred in the stage height of 560; while entering it sits lower, so
        // its y is larger.
        const int settledTop = (560 - waiting->card()->height()) / 2;
        QVERIFY(waiting->entrance() < 0.5);
        QVERIFY(waiting->card()->y() > settledTop + 8);
        QTRY_COMPARE_WITH_TIMEOUT(waiting->entrance(), 1.0, 5000);
        QCOMPARE(waiting->card()->y(), settledTop);
        // A text change while shown does not replay it.
        f.panel->setPhonePaired(true);
        QCOMPARE(waiting->entrance(), 1.0);
        // The speed is set for the whole process and not for one fixture, so it is put back for
        // the tests that follow.
        setAnimationSpeed(0);
    }

    void defaultFrameAndEpoch()
    {
        Fixture f;
        QCOMPARE(f.stage()->size(), QSize(1000, 560));
        // The default frame is 550 wide and 16:9, so 550 * 9 / 16 = 309.375 high. Centred, it
        // starts at (1000 - 550) / 2 = 225 and (560 - 309.375) / 2 = 125.3125.
        QCOMPARE(*f.stage()->frameRect(), QRectF(225, 125.3125, 550, 309.375));
        QVERIFY(f.stage()->frameSelected());
        f.offerFrame();
        QCOMPARE(f.stage()->frame()->frameRect(), QRectF(225, 125.3125, 550, 309.375));

        // A tap on the stage outside the frame deselects; a tap on the frame selects.
        test::Mouse mouse(f.stage());
        mouse.click(QPoint(60, 60));
        QVERIFY(!f.stage()->frameSelected());
        QVERIFY(!f.stage()->frame()->isSelected());
        mouse.click(QPoint(500, 280));
        QVERIFY(f.stage()->frameSelected());

        // Drag the body, then returning home puts the frame back.
        mouse.drag(QPoint(500, 280), QPoint(450, 250));
        // The drag moves by (-50, -30), so 225 becomes 175 and 125.3125 becomes 95.3125 with the
        // size unchanged.
        QCOMPARE(*f.stage()->frameRect(), QRectF(175, 95.3125, 550, 309.375));
        // Deselects first, so that the selection seen after returnFrameHome() must come from that
        // call.
        mouse.click(QPoint(30, 500));
        QVERIFY(!f.stage()->frameSelected());
        f.panel->returnFrameHome();
        QCOMPARE(*f.stage()->frameRect(), QRectF(225, 125.3125, 550, 309.375));
        QVERIFY(f.stage()->frameSelected());
        QCOMPARE(f.stage()->frame()->frameRect(), QRectF(225, 125.3125, 550, 309.375));
    }

    void cornerDragShowsTheClampedHeight()
    {
        Fixture f;
        f.offerFrame();
        // Drag the bottom-right corner far left: reported 220 x 123.75, shown 220 x 140.
        QSignalSpy changes(f.stage()->frame(), &ResizableFrame::changed);
        // Two pixels inside the corner, at (773, 432), so the press still lands on the frame,
        // whose edges are at 775 and 434.6875.
        const QPoint corner(225 + 550 - 2, 125 + 309 - 2);
        test::Mouse(f.stage()).drag(corner, corner - QPoint(500, 0));
        QCOMPARE(changes.size(), 1);
        // The drag asks for a width of about 50, which is held at 220; 16:9 then gives 220 * 9 /
        // 16 = 123.75. The widget shows 140 instead, so the reported and the shown rect differ on
        // purpose.
        QCOMPARE(changes.first().first().toRectF().size(), QSizeF(220, 123.75));
        QCOMPARE(f.stage()->frame()->frameRect().size(), QSizeF(220, 140));
    }

    void stageResizeClampsTheFrame()
    {
        Fixture f;
        f.offerFrame();
        f.panel->resize(700, 400);
        QCOMPARE(f.stage()->size(), QSize(700, 400));
        const QRectF frame = *f.stage()->frameRect();
        QCOMPARE(frame.size(), QSizeF(550, 309.375));
        // Left where it was, the frame would reach 775 and 434.6875, beyond the new stage of 700 x
        // 400. It still fits at full size, so it has to move and not shrink.
        QVERIFY(frame.right() <= 700 && frame.bottom() <= 400);
        QCOMPARE(f.stage()->frame()->frameRect(), frame);
    }

    void thirdsGuideToggles()
    {
        Fixture f;
        f.offerFrame();
        StudioSettings studio;
        studio.ruleOfThirds = true;
        const QRectF before = *f.stage()->frameRect();
        f.panel->setStudio(studio);
        QVERIFY(f.stage()->reticle()->isVisible());
        // The guide lies over the camera, so it must let mouse events through for the frame below
        // to be clicked and dragged.
        QVERIFY(f.stage()->reticle()->testAttribute(Qt::WA_TransparentForMouseEvents));
        studio.ruleOfThirds = false;
        f.panel->setStudio(studio);
        QVERIFY(!f.stage()->reticle()->isVisible());
        QCOMPARE(*f.stage()->frameRect(), before);
    }

    void rendersEveryBackdrop_data()
    {
        QTest::addColumn<BgTreatment>("treatment");
        // The name goes into the saved file's name and can differ from the row's tag: row frameA
        // is written as backdrop_halo.
        QTest::addColumn<QString>("name");
        QTest::newRow("off") << BgTreatment::off << "off";
        QTest::newRow("gradient") << BgTreatment::gradient << "gradient";
        QTest::newRow("aurora") << BgTreatment::aurora << "aurora";
        QTest::newRow("solid") << BgTreatment::solid << "solid";
        QTest::newRow("frameA") << BgTreatment::frameA << "halo";
        QTest::newRow("frameB") << BgTreatment::frameB << "grid";
        QTest::newRow("studio") << BgTreatment::studio << "studio";
    }
    void rendersEveryBackdrop()
    {
        QFETCH(BgTreatment, treatment);
        QFETCH(QString, name);
        Fixture f;
        f.offerFrame();
        StudioSettings studio;
        studio.bgTreatment = treatment;
        studio.ruleOfThirds = true;
        f.panel->setStudio(studio);
        const QImage shot = f.page.grab().toImage();
        QVERIFY(shot.save(outputPath("backdrop_" + name)));
        // The backdrop shows left of the frame, darker than the camera's bright areas.
        const QColor side = shot.pixelColor(20 + 100, 20 + 280);
        QVERIFY2(side.lightness() < 110, qPrintable(side.name()));
        // The frame's inside shows the camera (its green screen on the left).
        const QColor camera = shot.pixelColor(20 + 240, 20 + 280);
        QVERIFY2(camera.green() > 150 && camera.red() < 80, qPrintable(camera.name()));
    }

    void keyAndFilterReachThePicture_data() { framesInEveryForm(); }
    void keyAndFilterReachThePicture()
    {
        QFETCH(std::optional<YuvLayout>, planes);
        Fixture f;
        f.offerFrame(planes);
        StudioSettings studio;
        studio.bgTreatment = BgTreatment::frameA;
        studio.filterId = "sepia";
        studio.bgRemove = true;
        studio.ruleOfThirds = true;
        f.panel->setStudio(studio);
        const QImage& picture = f.stage()->cameraLayer()->picture();
        // The height of 309.375 is rounded up to 310 whole pixels.
        QCOMPARE(picture.size(), QSize(550, 310));
        // The green screen is keyed out; the grey card stays opaque and turns sepia.
        QCOMPARE(qAlpha(picture.pixel(60, 150)), 0);
        const QRgb card = picture.pixel(int(550 * 0.6), int(309 * 0.25));
        QCOMPARE(qAlpha(card), 255);
        // A grey has equal channels, so red above green above blue can only come from the filter.
        QVERIFY(qRed(card) > qGreen(card) && qGreen(card) > qBlue(card));
        const QImage shot = f.page.grab().toImage();
        // The row's tag keeps the three forms in separate files, for example keyed_sepia_nv12.
        QVERIFY(shot.save(outputPath(QStringLiteral("keyed_sepia_") + QTest::currentDataTag())));
        // Where the key removed the camera, the halo backdrop shows through.
        const QColor through = shot.pixelColor(20 + 225 + 60, 20 + 125 + 150);
        QVERIFY2(through.green() < 60, qPrintable(through.name()));

        // Mirror flips the picture: the green screen moves to the right side.
        studio.bgRemove = false;
        studio.filterId = "none";
        studio.mirror = true;
        f.panel->setStudio(studio);
        const QImage& mirrored = f.stage()->cameraLayer()->picture();
        // Mirroring takes column x of the 550 wide picture to 549 - x, so the green from column 60
        // is now at 489.
        QVERIFY(qGreen(mirrored.pixel(549 - 60, 150)) > 150);
        QVERIFY(qGreen(mirrored.pixel(60, 150)) < 150);
    }

    void noKeyNoFilterLeavesThePictureAlone_data() { framesInEveryForm(); }
    void noKeyNoFilterLeavesThePictureAlone()
    {
        QFETCH(std::optional<YuvLayout>, planes);
        Fixture f;
        f.offerFrame(planes);
        const QImage& picture = f.stage()->cameraLayer()->picture();
        // Centre of the picture: the frame scaled by 550/1280, no colour change beyond the sheen.
        const QImage frame = test::cameraTestFrame();
        // The same relative point in both images: (793, 446) of 1280 x 720 against (341, 191) in
        // the scaled picture. The tolerance of 2 leaves room for scaling and the sheen.
        const QRgb source = frame.pixel(int(1280 * 0.62), int(720 * 0.62));
        const QRgb shown = picture.pixel(int(550 * 0.62), int(309 * 0.62));
        QVERIFY(qAbs(qRed(source) - qRed(shown)) <= 2);
        QVERIFY(qAbs(qGreen(source) - qGreen(shown)) <= 2);
        QCOMPARE(qAlpha(shown), 255);
        // Corners are cut at the larger of the two radii (16 here).
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        // With a radius of 16 this is the centre of the corner's arc, so it has to be opaque while
        // (0, 0) is cut away.
        QCOMPARE(qAlpha(picture.pixel(16, 16)), 255);
    }

    void representativeRender()
    {
        Fixture f;
        f.offerFrame();
        StudioSettings studio;
        studio.bgTreatment = BgTreatment::frameA;
        studio.bgRemove = true;
        studio.filterId = "vivid";
        studio.ruleOfThirds = true;
        f.panel->setStudio(studio);
        // Only the saving is checked; no pixel is compared, so the result has to be judged by eye.
        QVERIFY(f.page.grab().save(outputPath("representative")));
    }
};

QTEST_MAIN(TestStudioStage)
#include "tst_studio_stage.moc"

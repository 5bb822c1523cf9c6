/*
 * Paints the studio backdrops and the framing guide into offscreen images and checks the pixels.
 * The render helper gives each paint function a fresh black canvas; the tests then compare two
 * whole images by their largest channel difference, or read single pixels at places worked out
 * from the canvas size. The plain paint functions serve as the reference that BackdropPainter has
 * to match closely.
 */
#include "support/image_difference.h"
#include "ui/studio/stage_painters.h"

#include <QTest>

using namespace vorka;

// Lets QTest keep the enum in a data column and QFETCH read it back. It has to stand at global
// scope, ahead of the first addColumn<BgTreatment>.
Q_DECLARE_METATYPE(BgTreatment)

namespace {

QImage render(const QSize& size, const std::function<void(QPainter&)>& paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. Black also gives a known zero: reticleFollowsTheArea
    // expects red 0 where nothing is drawn.
    image.fill(Qt::black);
    QPainter p(&image);
    paint(p);
    return image;
}

}  // namespace

class TestStagePainters : public QObject {
    Q_OBJECT
private slots:
    void phaseZeroAndOneLookTheSame_data()
    {
        QTest::addColumn<BgTreatment>("treatment");
        QTest::newRow("gradient") << BgTreatment::gradient;
        QTest::newRow("halo") << BgTreatment::frameA;
        QTest::newRow("grid") << BgTreatment::frameB;
    }
    void phaseZeroAndOneLookTheSame()
    {
        QFETCH(BgTreatment, treatment);
        BackdropPainter painter;
        const QSize size(900, 500);
        // One painter draws all three frames, so whatever it keeps from one is carried into the
        // next. Phases 0 and 1 must agree exactly, or the loop would jump at its seam; the frame
        // at 0.25 shows that the picture moves at all.
        const QImage zero = render(size, [&](QPainter& p) { painter.paint(p, QSizeF(size), treatment, 0, 1); });
        const QImage one = render(size, [&](QPainter& p) { painter.paint(p, QSizeF(size), treatment, 1, 1); });
        const QImage later = render(size, [&](QPainter& p) { painter.paint(p, QSizeF(size), treatment, 0.25, 1); });
        QCOMPARE(test::largestChannelDifference(zero, one), 0);
        QVERIFY(test::largestChannelDifference(zero, later) > 0);
    }

    void cachedLayersMatchThePlainPainters()
    {
        BackdropPainter painter;
        const QSize size(1000, 560);
        const QImage grid = render(size, [&](QPainter& p) { paintGridBackdrop(p, QSizeF(size), 0.37); });
        const QImage gridCached
            = render(size, [&](QPainter& p) { painter.paint(p, QSizeF(size), BgTreatment::frameB, 0.37, 1); });
        // The limits are steps out of 255 in the worst channel of the worst pixel: 3 for the grid,
        // 12 for the halo, 1 for the studio light.
        QVERIFY2(test::largestChannelDifference(grid, gridCached) <= 3,
            qPrintable(QString::number(test::largestChannelDifference(grid, gridCached))));
        const QImage halo = render(size, [&](QPainter& p) { paintHaloBackdrop(p, QSizeF(size), 0.37); });
        const QImage haloFast
            = render(size, [&](QPainter& p) { painter.paint(p, QSizeF(size), BgTreatment::frameA, 0.37, 1); });
        QVERIFY2(test::largestChannelDifference(halo, haloFast) <= 12,
            qPrintable(QString::number(test::largestChannelDifference(halo, haloFast))));
        const QImage light = render(size, [&](QPainter& p) { paintStudioLight(p, QSizeF(size)); });
        const QImage lightCached
            = render(size, [&](QPainter& p) { painter.paint(p, QSizeF(size), BgTreatment::studio, 0, 1); });
        QVERIFY(test::largestChannelDifference(light, lightCached) <= 1);
    }

    void haloSweepsClockwiseFromThreeOClock_data()
    {
        QTest::addColumn<bool>("fast");
        QTest::newRow("plain") << false;
        QTest::newRow("fast") << true;
    }
    void haloSweepsClockwiseFromThreeOClock()
    {
        QFETCH(bool, fast);
        BackdropPainter painter;
        // Ring 0 (radius 100 on 900 x 500) at phase 0: blue at 3 o'clock, a quarter turn
        // clockwise (6 o'clock) mostly violet, three quarters (12 o'clock) mostly pink, so
        // far more red above than below.
        const QImage halo = render(QSize(900, 500), [&](QPainter& p) {
            // Both ways of painting face the same probes, so the fast one has to sweep in the
            // right direction too, not just stay within a tolerance.
            if (fast)
                painter.paint(p, QSizeF(900, 500), BgTreatment::frameA, 0, 1);
            else
                paintHaloBackdrop(p, QSizeF(900, 500), 0);
        });
        // The centre is (450, 250) and y grows downwards, so radius 100 puts 6 o'clock at y 350
        // and 12 o'clock at y 150.
        const QRgb right = halo.pixel(550, 250), below = halo.pixel(450, 350), above = halo.pixel(450, 150);
        QVERIFY2(qBlue(right) > 2 * qRed(right), qPrintable(QColor(right).name()));
        QVERIFY2(qRed(above) > qRed(below) + 8, qPrintable(QColor(above).name() + " " + QColor(below).name()));
        // Between the rings only the fill shows.
        QCOMPARE(halo.pixel(450, 250 - 120), 0xFF0A0A18u);
        // The largest ring (380) is cut by the top and bottom edges: nothing left of centre beyond it.
        QCOMPARE(halo.pixel(450 - 385, 250), 0xFF0A0A18u);
        // 380 is more than half the height (250) but less than half the width (450), so the ring
        // still shows at the sides: x 70 is on it, x 65 just outside.
        QVERIFY(halo.pixel(450 - 380, 250) != 0xFF0A0A18u);
    }

    void gridLinesSitAtTheOffset()
    {
        // Phase 0.25 on 900 x 500: offset 18, lines at 18, 54, ... both ways.
        const QImage grid = render(QSize(900, 500), [](QPainter& p) { paintGridBackdrop(p, QSizeF(900, 500), 0.25); });
        // Lines are 36 apart, so x 36 is midway between 18 and 54, and y 5 stays clear of the
        // horizontal lines.
        const QRgb onLine = grid.pixel(18, 5), offLine = grid.pixel(36, 5);
        QVERIFY(qBlue(onLine) > qBlue(offLine));
        QVERIFY(qBlue(grid.pixel(5, 54)) > qBlue(grid.pixel(5, 70)));
    }

    void reticleFollowsTheArea()
    {
        const QImage guide = render(QSize(600, 300), [](QPainter& p) { paintReticle(p, QSizeF(600, 300)); });
        // The thirds of 600 x 300 are x 200 and 400, y 100 and 200. Each probe sits midway between
        // the lines of the other direction, so only the line under test can colour it.
        QVERIFY(qRed(guide.pixel(200, 150)) > 0);
        QVERIFY(qRed(guide.pixel(400, 150)) > 0);
        QVERIFY(qRed(guide.pixel(300, 100)) > 0);
        QVERIFY(qRed(guide.pixel(300, 200)) > 0);
        QCOMPARE(qRed(guide.pixel(300, 150)), 0);
        // Brackets 14 in from the corners, brighter than the thirds lines.
        QVERIFY(qRed(guide.pixel(25, 14)) > qRed(guide.pixel(200, 150)));
        // In the bottom right corner the upright arm is at 600 - 14 = 586, and y 280 is 6 above
        // its foot. At the top left the arm covers x 25 but has ended before 50.
        QVERIFY(qRed(guide.pixel(586, 280)) > 0);
        QCOMPARE(qRed(guide.pixel(50, 14)), 0);
    }
};

QTEST_MAIN(TestStagePainters)
#include "tst_stage_painters.moc"

/*
 * Drags, clicks and reconfigures a resizable frame inside a fixed area, then compares the shadow
 * drawn around a box with a reference. The frame tests build a Fixture, move the mouse in the
 * area's coordinates, and read back the rectangle and the signals counted by two spies. The shadow
 * test paints two boxes in turn with one shadow object, so that both the first use and a later one
 * are compared pixel by pixel. Expected rectangles follow from the area of 1000 x 560 and a
 * smallest frame of 220 x 140.
 */
#include "test_frames.h"

#include "support/image_difference.h"

#include "ui/studio/nine_patch_shadow.h"
#include "ui/studio/resizable_frame.h"

#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>

using namespace vorka;

namespace {

// A 1000 x 560 area holding one frame.
struct Fixture {
    // Members are set up in this order, which the constructor needs: the frame is a child of the
    // area, and the spies attach to the frame. The area also deletes the frame, so the pointer
    // owns nothing.
    QWidget area;
    ResizableFrame* frame;
    QSignalSpy changes;
    QSignalSpy taps;

    // The spies are attached before setConfig(), so a signal sent by the setup would be counted as
    // well; the tests expect none.
    explicit Fixture(const QRectF& rect, bool selected = true)
        : frame(new ResizableFrame(&area))
        , changes(frame, &ResizableFrame::changed)
        , taps(frame, &ResizableFrame::tapped)
    {
        area.resize(1000, 560);
        ResizableFrame::Config config;
        config.rect = rect;
        config.bounds = QSizeF(1000, 560);
        config.selected = selected;
        frame->setConfig(config);
        frame->setChild(new QWidget);
        area.show();
    }
    // The second argument is a distance, not an end point. Both points are in the area's
    // coordinates.
    void drag(QPointF from, QPointF by) { test::Mouse(&area).drag(from.toPoint(), (from + by).toPoint()); }
};

// A rounded box's body grown (or shrunk, for a negative by) on every side.
QPainterPath bodyPath(const QRectF& box, qreal radius, qreal by)
{
    QPainterPath path;
    // With by at 0 the body lies half a pixel inside the box, so a width of 300 becomes 299. With
    // 1.5 it reaches 1 pixel outside, and with -1.5 it lies 2 pixels inside. The corner radius
    // changes by the same amount to keep the outlines parallel.
    path.addRoundedRect(box.adjusted(0.5 - by, 0.5 - by, by - 0.5, by - 0.5), radius + by, radius + by);
    return path;
}

QImage shadowBackdrop(qreal dpr)
{
    // The size is in device pixels: 840 x 600 at density 2.
    QImage image(QSize(420, 300) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // An opaque colour that is not black, so that a dark shadow changes it visibly.
    image.fill(QColor(90, 140, 200));
    return image;
}

}  // namespace

class TestResizableFrame : public QObject {
    Q_OBJECT
private slots:
    void bodyDragStopsAtTheEdge()
    {
        Fixture f(QRectF(20, 100, 400, 225));
        f.drag(QPointF(200, 200), QPointF(-50, 0));
        // 20 - 50 would be -30, so the frame stops at 0 and keeps its size.
        QCOMPARE(f.frame->frameRect(), QRectF(0, 100, 400, 225));
        // One drag reports one change, and a press that turned into a drag is not a tap.
        QCOMPARE(f.changes.size(), 1);
        QCOMPARE(f.taps.size(), 0);
        // Moving back moves it at once.
        f.drag(QPointF(200, 200), QPointF(30, 0));
        // The 30 pixels dragged past the edge are not remembered, so the frame goes from 0
        // straight to 30.
        QCOMPARE(f.frame->frameRect(), QRectF(30, 100, 400, 225));
    }

    void handleDrags()
    {
        // The right edge is at 600 and the bottom at 325; the handles below are measured from
        // these.
        const QRectF start(200, 100, 400, 225);
        {
            Fixture f(start);
            f.drag(QPointF(598, 212), QPointF(-300, 0));  // r
            // 400 - 300 would leave 100, so the width stops at the minimum of 220. The left edge
            // and the height stay.
            QCOMPARE(f.frame->frameRect(), QRectF(200, 100, 220, 225));
        }
        {
            Fixture f(start);
            f.drag(QPointF(202, 212), QPointF(300, 0));  // l
            // The right edge stays at 600, so at the smallest width the left edge stops at 600 -
            // 220 = 380.
            QCOMPARE(f.frame->frameRect(), QRectF(380, 100, 220, 225));
        }
        {
            Fixture f(start);
            f.drag(QPointF(400, 102), QPointF(0, -150));  // t
            // The top would go to -50 but stops at 0; the bottom stays at 325, which makes the
            // height 325.
            QCOMPARE(f.frame->frameRect(), QRectF(200, 0, 400, 325));
        }
        {
            Fixture f(start);
            f.drag(QPointF(598, 323), QPointF(0, 40));  // br straight down
            // A corner keeps the proportions and here takes its size from the sideways movement,
            // so a drag straight down changes nothing.
            QCOMPARE(f.frame->frameRect(), start);
            // The drag is still reported, although the rectangle is the same as before.
            QCOMPARE(f.changes.size(), 1);
        }
        {
            Fixture f(start);
            f.drag(QPointF(202, 102), QPointF(-160, 50));  // tl keeps bottom and right
            const QRectF r = f.frame->frameRect();
            QCOMPARE(r.right(), 600.0);
            QCOMPARE(r.bottom(), 325.0);
            // 400 + 160 = 560 wide, and in the same proportions 560 * 225 / 400 = 315 high. The 50
            // pixels downwards have no effect.
            QCOMPARE(r.width(), 560.0);
            QCOMPARE(r.height(), 315.0);
        }
    }

    void tapsAndOutsidePresses()
    {
        Fixture f(QRectF(200, 100, 400, 225));
        test::Mouse mouse(&f.area);
        mouse.click(QPoint(400, 200));
        QCOMPARE(f.taps.size(), 1);
        QCOMPARE(f.changes.size(), 0);
        // A press on the part of a handle outside the frame, or on the label, is not the frame's.
        mouse.click(QPoint(196, 96));
        mouse.click(QPoint(400, 340));
        // The frame covers 200 to 600 across and 100 to 325 down. The first point lies 4 pixels
        // outside its corner and the second 15 pixels below it.
        QCOMPARE(f.taps.size(), 1);
        QCOMPARE(f.changes.size(), 0);
    }

    void deselectedFrameHasNoHandles()
    {
        Fixture f(QRectF(200, 100, 400, 225), false);
        // Where the r handle would be, a drag moves the body.
        f.drag(QPointF(598, 212), QPointF(-30, 0));
        // The whole frame moved from 200 to 170 at full width; a working handle would have made it
        // narrower.
        QCOMPARE(f.frame->frameRect(), QRectF(170, 100, 400, 225));
    }

    void cursors()
    {
        Fixture f(QRectF(200, 100, 400, 225));
        QTest::mouseMove(f.frame, QPoint(400, 200));
        QCOMPARE(f.frame->cursor().shape(), Qt::SizeAllCursor);
        QTest::mouseMove(f.frame, QPoint(598, 323));
        // The two diagonal shapes differ: this one suits the bottom right corner, the next one the
        // top right.
        QCOMPARE(f.frame->cursor().shape(), Qt::SizeFDiagCursor);
        QTest::mouseMove(f.frame, QPoint(598, 102));
        QCOMPARE(f.frame->cursor().shape(), Qt::SizeBDiagCursor);
        QTest::mouseMove(f.frame, QPoint(400, 102));
        QCOMPARE(f.frame->cursor().shape(), Qt::SizeVerCursor);
        QTest::mouseMove(f.frame, QPoint(202, 212));
        QCOMPARE(f.frame->cursor().shape(), Qt::SizeHorCursor);
        QTest::mouseMove(f.frame, QPoint(100, 50));
        // Outside the frame the cursor is unset, not replaced by an arrow, so the parent's own
        // cursor applies there.
        QVERIFY(!f.frame->testAttribute(Qt::WA_SetCursor));
    }

    void parentUpdates()
    {
        Fixture f(QRectF(200, 100, 400, 225));
        f.drag(QPointF(400, 200), QPointF(100, 50));
        QCOMPARE(f.frame->frameRect(), QRectF(300, 150, 400, 225));
        // Same rect, smaller bounds: the user's frame is pushed inside.
        ResizableFrame::Config config;
        config.rect = QRectF(200, 100, 400, 225);
        config.bounds = QSizeF(600, 300);
        f.frame->setConfig(config);
        // The position from the drag, (300, 150), is kept and clamped, since the configured
        // rectangle did not change. Within 600 x 300 the furthest left edge is 600 - 400 = 200 and
        // the furthest top is 300 - 225 = 75.
        QCOMPARE(f.frame->frameRect(), QRectF(200, 75, 400, 225));
        // A different rect replaces it, clamped.
        config.rect = QRectF(-50, 10, 100, 100);
        f.frame->setConfig(config);
        // The left edge moves from -50 to 0, and 100 x 100 grows to the minimum of 220 x 140.
        QCOMPARE(f.frame->frameRect(), QRectF(0, 10, 220, 140));
        // The child follows the rect.
        QCOMPARE(f.frame->child()->geometry(), QRect(0, 10, 220, 140));
    }

    void firstConfigIsTakenUnclamped()
    {
        Fixture f(QRectF(0, -50, 550, 309.375));
        // The top stays at -50, outside the area; only later configurations are clamped, as
        // parentUpdates() shows.
        QCOMPARE(f.frame->frameRect(), QRectF(0, -50, 550, 309.375));
    }

    void shadowAroundTheBox_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QRectF>("first");
        QTest::addColumn<QRectF>("second");  // painted with the same shadow afterwards
        // Position and height have fractions, so the edges do not fall on whole pixels.
        const QRectF box(60.5, 50.3125, 300, 168.75);
        QTest::newRow("moved by whole pixels") << 1.0 << box << box.translated(-21, 13);
        QTest::newRow("moved by a fraction") << 1.0 << box << box.translated(0.25, 0.5);
        QTest::newRow("resized") << 1.0 << box << box.adjusted(0, 0, -80, -45);
        // Begins with a box too small for its corners and blur, then goes on to a normal one, so
        // nothing made for the small case may be wrongly reused.
        QTest::newRow("smaller than the corners and blur") << 1.0 << QRectF(150, 120, 40, 30) << box;
        QTest::newRow("double density") << 2.0 << box << box.translated(1.5, 2);
    }
    void shadowAroundTheBox()
    {
        // The cached shadow equals the full shadow clipped to the outside of the body, and
        // leaves what is under the body untouched, on first use and when reused or redone.
        QFETCH(qreal, dpr);
        QFETCH(QRectF, first);
        QFETCH(QRectF, second);
        const qreal radius = 14;
        const BoxShadow look {QColor(0, 0, 0, 0x66), QPointF(0, 8), 20, 0};
        // Two separate objects, so painting the reference cannot prepare anything for the one
        // under test. Both live outside the loop, so the second box meets a shadow that was
        // already used.
        NinePatchShadow cached(radius, look), reference(radius, look);
        for (const QRectF& box : {first, second}) {
            QImage expected = shadowBackdrop(dpr), actual = shadowBackdrop(dpr);
            {
                // The scope ends the painter before the image's pixels are read.
                QPainter p(&expected);
                QPainterPath outside;
                outside.addRect(QRectF(0, 0, 420, 300));
                // Cuts the body out of the whole picture, so the reference paints the full shadow
                // only outside it.
                p.setClipPath(outside.subtracted(bodyPath(box, radius, 0)));
                reference.paint(p, box, dpr);
            }
            {
                QPainter p(&actual);
                cached.paintAroundBox(p, box, dpr);
            }
            // The edge of the body itself is cut with antialiasing; compare around it.
            const QPainterPath inner = bodyPath(box, radius, -1.5), outer = bodyPath(box, radius, 1.5);
            const QImage untouched = shadowBackdrop(dpr);
            int shaded = 0;
            for (int y = 0; y < actual.height(); ++y) {
                for (int x = 0; x < actual.width(); ++x) {
                    // The outlines are in logical units, so the middle of a device pixel is
                    // converted: at density 2, pixel 3 has its centre at 1.75.
                    const QPointF centre((x + 0.5) / dpr, (y + 0.5) / dpr);
                    const QRgb got = actual.pixel(x, y);
                    if (inner.contains(centre)) {
                        // Under the body the backdrop must be exactly unchanged, without the
                        // tolerance allowed outside.
                        QCOMPARE(got, untouched.pixel(x, y));
                    } else if (!outer.contains(centre)) {
                        const QRgb want = expected.pixel(x, y);
                        const int difference = test::channelDifference(got, want);
                        // A difference of up to 2 levels per channel is accepted as rounding.
                        QVERIFY2(difference <= 2, qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
                        shaded += got != untouched.pixel(x, y);
                    }
                }
            }
            // Without this count the test would also pass if neither object painted anything.
            QVERIFY(shaded > 1000);  // the shadow is there at all
        }
    }
};

QTEST_MAIN(TestResizableFrame)
#include "tst_resizable_frame.moc"

#include "test_frames.h"

#include "ui/studio/resizable_frame.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorka;

namespace {

// A 1000 x 560 area holding one frame.
struct Fixture {
    QWidget area;
    ResizableFrame* frame;
    QSignalSpy changes;
    QSignalSpy taps;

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
    void drag(QPointF from, QPointF by) { test::Mouse(&area).drag(from.toPoint(), (from + by).toPoint()); }
};

}  // namespace

class TestResizableFrame : public QObject {
    Q_OBJECT
private slots:
    void bodyDragStopsAtTheEdge()
    {
        Fixture f(QRectF(20, 100, 400, 225));
        f.drag(QPointF(200, 200), QPointF(-50, 0));
        QCOMPARE(f.frame->frameRect(), QRectF(0, 100, 400, 225));
        QCOMPARE(f.changes.size(), 1);
        QCOMPARE(f.taps.size(), 0);
        // Moving back moves it at once.
        f.drag(QPointF(200, 200), QPointF(30, 0));
        QCOMPARE(f.frame->frameRect(), QRectF(30, 100, 400, 225));
    }

    void handleDrags()
    {
        const QRectF start(200, 100, 400, 225);
        {
            Fixture f(start);
            f.drag(QPointF(598, 212), QPointF(-300, 0));  // r
            QCOMPARE(f.frame->frameRect(), QRectF(200, 100, 220, 225));
        }
        {
            Fixture f(start);
            f.drag(QPointF(202, 212), QPointF(300, 0));  // l
            QCOMPARE(f.frame->frameRect(), QRectF(380, 100, 220, 225));
        }
        {
            Fixture f(start);
            f.drag(QPointF(400, 102), QPointF(0, -150));  // t
            QCOMPARE(f.frame->frameRect(), QRectF(200, 0, 400, 325));
        }
        {
            Fixture f(start);
            f.drag(QPointF(598, 323), QPointF(0, 40));  // br straight down
            QCOMPARE(f.frame->frameRect(), start);
            QCOMPARE(f.changes.size(), 1);
        }
        {
            Fixture f(start);
            f.drag(QPointF(202, 102), QPointF(-160, 50));  // tl keeps bottom and right
            const QRectF r = f.frame->frameRect();
            QCOMPARE(r.right(), 600.0);
            QCOMPARE(r.bottom(), 325.0);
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
        QCOMPARE(f.taps.size(), 1);
        QCOMPARE(f.changes.size(), 0);
    }

    void deselectedFrameHasNoHandles()
    {
        Fixture f(QRectF(200, 100, 400, 225), false);
        // Where the r handle would be, a drag moves the body.
        f.drag(QPointF(598, 212), QPointF(-30, 0));
        QCOMPARE(f.frame->frameRect(), QRectF(170, 100, 400, 225));
    }

    void cursors()
    {
        Fixture f(QRectF(200, 100, 400, 225));
        QTest::mouseMove(f.frame, QPoint(400, 200));
        QCOMPARE(f.frame->cursor().shape(), Qt::SizeAllCursor);
        QTest::mouseMove(f.frame, QPoint(598, 323));
        QCOMPARE(f.frame->cursor().shape(), Qt::SizeFDiagCursor);
        QTest::mouseMove(f.frame, QPoint(598, 102));
        QCOMPARE(f.frame->cursor().shape(), Qt::SizeBDiagCursor);
        QTest::mouseMove(f.frame, QPoint(400, 102));
        QCOMPARE(f.frame->cursor().shape(), Qt::SizeVerCursor);
        QTest::mouseMove(f.frame, QPoint(202, 212));
        QCOMPARE(f.frame->cursor().shape(), Qt::SizeHorCursor);
        QTest::mouseMove(f.frame, QPoint(100, 50));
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
        QCOMPARE(f.frame->frameRect(), QRectF(200, 75, 400, 225));
        // A different rect replaces it, clamped.
        config.rect = QRectF(-50, 10, 100, 100);
        f.frame->setConfig(config);
        QCOMPARE(f.frame->frameRect(), QRectF(0, 10, 220, 140));
        // The child follows the rect.
        QCOMPARE(f.frame->child()->geometry(), QRect(0, 10, 220, 140));
    }

    void firstConfigIsTakenUnclamped()
    {
        Fixture f(QRectF(0, -50, 550, 309.375));
        QCOMPARE(f.frame->frameRect(), QRectF(0, -50, 550, 309.375));
    }
};

QTEST_MAIN(TestResizableFrame)
#include "tst_resizable_frame.moc"

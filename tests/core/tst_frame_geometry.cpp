#include "core/frame_geometry.h"
#include "core/stage_geometry.h"

#include <QTest>

using namespace vorka;

Q_DECLARE_METATYPE(FrameHandle)

class TestFrameGeometry : public QObject {
    Q_OBJECT
private slots:
    void firstLayoutGivesTheDefaultFrame()
    {
        StageFrameState state;
        layoutStageFrame(state, QSizeF(1000, 560), 0);
        QCOMPARE(*state.frame, QRectF(225, 125.3125, 550, 309.375));
        QVERIFY(state.selected);
    }

    void stageResizes_data()
    {
        QTest::addColumn<QSizeF>("from");
        QTest::addColumn<QSizeF>("to");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("expected");
        QTest::addColumn<bool>("reselected");
        QTest::newRow("grew much, small frame: default")
            << QSizeF(800, 450) << QSizeF(1500, 850) << QRectF(10, 10, 220, 140)
            << QRectF(337.5, 192.96875, 825, 464.0625) << true;
        QTest::newRow("grew much, large frame: clamp only")
            << QSizeF(800, 450) << QSizeF(1500, 850) << QRectF(10, 10, 400, 225) << QRectF(10, 10, 400, 225) << false;
        QTest::newRow("grew a little: clamp only")
            << QSizeF(800, 450) << QSizeF(1400, 800) << QRectF(10, 10, 220, 140) << QRectF(10, 10, 220, 140) << false;
        QTest::newRow("taller only by 1.8+, small frame")
            << QSizeF(800, 300) << QSizeF(800, 560) << QRectF(0, 0, 220, 90) << QRectF(180, 156.25, 440, 247.5) << true;
        QTest::newRow("shrunk: pushed inside") << QSizeF(1000, 560) << QSizeF(700, 400) << QRectF(500, 300, 300, 169)
                                               << QRectF(400, 231, 300, 169) << false;
        QTest::newRow("narrower than the frame")
            << QSizeF(1000, 560) << QSizeF(500, 400) << QRectF(100, 100, 600, 200) << QRectF(0, 100, 500, 200) << false;
    }
    void stageResizes()
    {
        QFETCH(QSizeF, from);
        QFETCH(QSizeF, to);
        QFETCH(QRectF, frame);
        QFETCH(QRectF, expected);
        QFETCH(bool, reselected);
        StageFrameState state;
        layoutStageFrame(state, from, 0);
        state.frame = frame;
        state.selected = false;
        layoutStageFrame(state, to, 0);
        QCOMPARE(*state.frame, expected);
        QCOMPARE(state.selected, reselected);
    }

    void epochChangeResetsAndSelects()
    {
        StageFrameState state;
        layoutStageFrame(state, QSizeF(1000, 560), 3);
        state.frame = QRectF(0, 0, 300, 200);
        state.selected = false;
        layoutStageFrame(state, QSizeF(1000, 560), 3);
        QCOMPARE(*state.frame, QRectF(0, 0, 300, 200));
        layoutStageFrame(state, QSizeF(1000, 560), 4);
        QCOMPARE(*state.frame, QRectF(225, 125.3125, 550, 309.375));
        QVERIFY(state.selected);
    }

    void flatStageDefaultFitsInside_data()
    {
        QTest::addColumn<QSizeF>("stage");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("very flat") << QSizeF(1000, 200) << QRectF(500 - 1600.0 / 9, 0, 3200.0 / 9, 200);
        QTest::newRow("just flat enough for 55 %") << QSizeF(1000, 309.375) << QRectF(225, 0, 550, 309.375);
    }
    void flatStageDefaultFitsInside()
    {
        QFETCH(QSizeF, stage);
        QFETCH(QRectF, expected);
        QCOMPARE(defaultStageFrame(stage), expected);
        // A new epoch on an unchanged size is not clamped by the layout pass: the default
        // itself has to be inside, keeping 16:9.
        StageFrameState state;
        layoutStageFrame(state, stage, 0);
        layoutStageFrame(state, stage, 1);
        QCOMPARE(*state.frame, expected);
        QVERIFY(QRectF(QPointF(0, 0), stage).contains(*state.frame));
    }

    void moves_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("past the left edge") << QRectF(20, 100, 300, 200) << QPointF(-50, 0) << QRectF(0, 100, 300, 200);
        QTest::newRow("past the bottom right")
            << QRectF(600, 300, 300, 200) << QPointF(500, 500) << QRectF(700, 360, 300, 200);
        QTest::newRow("free") << QRectF(100, 100, 300, 200) << QPointF(5, -7) << QRectF(105, 93, 300, 200);
    }
    void moves()
    {
        QFETCH(QRectF, rect);
        QFETCH(QPointF, delta);
        QFETCH(QRectF, expected);
        QCOMPARE(moveFrame(rect, delta, QSizeF(1000, 560), kFrameMinSize), expected);
    }

    void resizes_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<FrameHandle>("handle");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QRectF>("expected");
        const QRectF frame(200, 100, 400, 225);
        QTest::newRow("r below minimum") << frame << FrameHandle::r << QPointF(-300, 0) << QRectF(200, 100, 220, 225);
        QTest::newRow("l below minimum") << frame << FrameHandle::l << QPointF(300, 0) << QRectF(380, 100, 220, 225);
        QTest::newRow("t below minimum") << frame << FrameHandle::t << QPointF(0, 200) << QRectF(200, 185, 400, 140);
        QTest::newRow("t past the top") << frame << FrameHandle::t << QPointF(0, -150) << QRectF(200, 0, 400, 325);
        QTest::newRow("l past the left") << frame << FrameHandle::l << QPointF(-250, 0) << QRectF(0, 100, 600, 225);
        QTest::newRow("r past the right") << frame << FrameHandle::r << QPointF(900, 0) << QRectF(200, 100, 800, 225);
        QTest::newRow("br width leads") << frame << FrameHandle::br << QPointF(80, 3) << QRectF(200, 100, 480, 270);
        QTest::newRow("br straight down") << frame << FrameHandle::br << QPointF(0, 40) << frame;
        QTest::newRow("br on a side-resized frame")
            << QRectF(200, 100, 400, 300) << FrameHandle::br << QPointF(0, 1) << QRectF(200, 100, 400, 225);
        QTest::newRow("tl keeps bottom right")
            << frame << FrameHandle::tl << QPointF(-160, 50) << QRectF(QPointF(40, 325 - 315), QPointF(600, 325));
        QTest::newRow("corner below minimum")
            << frame << FrameHandle::br << QPointF(-300, 0) << QRectF(200, 100, 220, 123.75);
        QTest::newRow("br at the bottom edge breaks aspect")
            << QRectF(200, 300, 400, 225) << FrameHandle::br << QPointF(100, 0) << QRectF(200, 300, 500, 260);
    }
    void resizes()
    {
        QFETCH(QRectF, rect);
        QFETCH(FrameHandle, handle);
        QFETCH(QPointF, delta);
        QFETCH(QRectF, expected);
        const QRectF got = resizeFrame(rect, handle, delta, QSizeF(1000, 560), kFrameMinSize, kFrameAspectRatio);
        QCOMPARE(got, expected);
    }

    void parentUpdates()
    {
        const QSizeF bounds(1000, 560);
        const QRectF passed(200, 100, 400, 225);
        const QRectF user(300, 150, 400, 225);
        // Same values: the user's rect stays.
        QCOMPARE(frameRectAfterParentUpdate(user, passed, passed, bounds, bounds, kFrameMinSize, kFrameMinSize), user);
        // A reported corner rect below the minimum comes back clamped: 220 x 123.75 shows 220 x 140.
        const QRectF reported(200, 100, 220, 123.75);
        QCOMPARE(frameRectAfterParentUpdate(reported, passed, reported, bounds, bounds, kFrameMinSize, kFrameMinSize),
            QRectF(200, 100, 220, 140));
        // Smaller bounds push the current rect inside.
        QCOMPARE(
            frameRectAfterParentUpdate(user, passed, passed, bounds, QSizeF(600, 300), kFrameMinSize, kFrameMinSize),
            QRectF(200, 75, 400, 225));
    }

    void handleHitAreasInsideOnly()
    {
        const QRectF frame(100, 100, 400, 225);
        QCOMPARE(handleAt(frame, QPointF(103, 103)), std::optional(FrameHandle::tl));
        QCOMPARE(handleAt(frame, QPointF(106.9, 106.9)), std::optional(FrameHandle::tl));
        QCOMPARE(handleAt(frame, QPointF(108, 108)), std::nullopt);  // the body
        QCOMPARE(handleAt(frame, QPointF(97, 97)), std::nullopt);    // outside the frame
        QCOMPARE(handleAt(frame, QPointF(300, 324)), std::optional(FrameHandle::b));
        QCOMPARE(handleAt(frame, QPointF(300, 327)), std::nullopt);
        QCOMPARE(handleAt(frame, QPointF(499, 212)), std::optional(FrameHandle::r));
        QCOMPARE(handleRect(frame, FrameHandle::br), QRectF(493, 318, 14, 14));
    }

    void sizeLabel()
    {
        QCOMPARE(frameSizeLabel(QSizeF(640.4, 359.5)), QStringLiteral("640 \u00d7 360"));
        QCOMPARE(frameSizeLabel(QSizeF(220, 123.75)), QStringLiteral("220 \u00d7 124"));
    }

    void haloRadii()
    {
        const auto radii = haloRingRadii(QSizeF(900, 500));
        const double expected[8] = {100, 140, 180, 220, 260, 300, 340, 380};
        for (int i = 0; i < 8; ++i)
            QVERIFY(qFuzzyCompare(radii[i], expected[i]));
        QVERIFY(
            qFuzzyCompare(std::fmod(haloRingRotation(3, 1.0), 2 * M_PI), std::fmod(haloRingRotation(3, 0), 2 * M_PI)));
    }

    void gridLines()
    {
        QCOMPARE(gridOffset(0.25), 18.0);
        QCOMPARE(gridOffset(0.0), gridOffset(1.0));
        QCOMPARE(gridOffset(-0.25), 18.0);
        const std::vector<double> xs = gridLinePositions(gridOffset(0.25), 900);
        QCOMPARE(xs.front(), -18.0);
        QCOMPARE(xs[1], 18.0);
        QCOMPARE(xs.back(), 918.0);
        const std::vector<double> ys = gridLinePositions(gridOffset(0.25), 500);
        QCOMPARE(ys.back(), 522.0);
    }

    void thirds()
    {
        const auto lines = thirdsLines(QSizeF(600, 300));
        QCOMPARE(lines[0], QLineF(200, 0, 200, 300));
        QCOMPARE(lines[1], QLineF(400, 0, 400, 300));
        QCOMPARE(lines[2], QLineF(0, 100, 600, 100));
        QCOMPARE(lines[3], QLineF(0, 200, 600, 200));
        const auto brackets = reticleBrackets(QSizeF(600, 300));
        QCOMPARE(brackets[0], QLineF(14, 14, 36, 14));
        QCOMPARE(brackets[1], QLineF(14, 14, 14, 36));
        QCOMPARE(brackets[2], QLineF(586, 14, 564, 14));
        QCOMPARE(brackets[7], QLineF(586, 286, 586, 264));
    }

    void coverScaledSizeCoversTheBox_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("720p into the stage frame") << QSize(1280, 720) << QSize(550, 310) << QSize(552, 310);
        QTest::newRow("exact 16:9") << QSize(1280, 720) << QSize(640, 360) << QSize(640, 360);
        QTest::newRow("portrait phone into a wide box") << QSize(720, 1280) << QSize(550, 309) << QSize(550, 978);
        QTest::newRow("1080p into the overlay") << QSize(1920, 1080) << QSize(380, 214) << QSize(381, 214);
        QTest::newRow("box larger: never scaled up") << QSize(640, 360) << QSize(1100, 620) << QSize(640, 360);
        QTest::newRow("one side larger") << QSize(640, 360) << QSize(700, 200) << QSize(640, 360);
        QTest::newRow("nobody shows") << QSize(1280, 720) << QSize(0, 0) << QSize(1280, 720);
        QTest::newRow("no box") << QSize(1280, 720) << QSize() << QSize(1280, 720);
    }
    void coverScaledSizeCoversTheBox()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        QCOMPARE(coverScaledSize(frame, box), expected);
    }
};

QTEST_GUILESS_MAIN(TestFrameGeometry)
#include "tst_frame_geometry.moc"

/*
 * Checks the splash timeline against fixed numbers, the ring geometry at both ends of its run, and
 * the live screen with its done signal. The timeline and ring tests call static functions and need
 * neither window nor clock. The two tests that wait for the end shorten the run through
 * setAnimationSpeed, whose setting outlives a test, so cleanup puts it back to 0 after each one.
 */
#include "ui/boot/splash_rings.h"
#include "ui/boot/splash_screen.h"
#include "ui/theme/animation.h"
#include "ui/theme/vorka_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <numbers>

using namespace vorka;

class TestSplash : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VorkaTheme::apply(*qApp); }
    void cleanup() { setAnimationSpeed(0); }

    // Reference values of the cubic Beziers from an independent solver.
    void curvedViews_data()
    {
        // Intro values are fractions of the 3.6 s run: 0.2 is 0.72 s, 0.85 is 3.06 s. The rows
        // place the icon in 0 to 0.45, the rings in 0.2 to 0.85, the title in 0.45 to 0.85 and the
        // outro in 0.88 to 1. A quarter of the title is therefore 0.45 + 0.4 / 4 = 0.55.
        QTest::addColumn<QString>("view");
        QTest::addColumn<double>("intro");
        QTest::addColumn<double>("expected");
        QTest::newRow("icon at the start") << "markIn" << 0.0 << 0.0;
        QTest::newRow("icon half-way overshoots") << "markIn" << 0.225 << 1.0676;
        QTest::newRow("icon settled") << "markIn" << 0.45 << 1.0;
        QTest::newRow("icon after its interval") << "markIn" << 0.9 << 1.0;
        QTest::newRow("rings wait until 0.72 s") << "rings" << 0.2 << 0.0;
        QTest::newRow("rings half-way") << "rings" << 0.525 << 0.8751;
        QTest::newRow("rings done at 3.06 s") << "rings" << 0.85 << 1.0;
        QTest::newRow("title before 1.62 s") << "bannerIn" << 0.3 << 0.0;
        QTest::newRow("title a quarter in") << "bannerIn" << 0.55 << 0.6003;
        QTest::newRow("title in place") << "bannerIn" << 0.85 << 1.0;
        QTest::newRow("outro not yet") << "outro" << 0.88 << 0.0;
        QTest::newRow("outro half-way") << "outro" << 0.94 << 0.1453;
        QTest::newRow("outro done") << "outro" << 1.0 << 1.0;
    }
    void curvedViews()
    {
        QFETCH(QString, view);
        QFETCH(double, intro);
        QFETCH(double, expected);
        const SplashTimeline t = SplashTimeline::at(intro);
        // Any name but the first three ends up at outro, so a row for a further view needs its own
        // branch here.
        const double value = view == "markIn" ? t.markIn
            : view == "rings"                 ? t.rings
            : view == "bannerIn"              ? t.bannerIn
                                              : t.outro;
        QVERIFY2(qAbs(value - expected) < 0.003, qPrintable(QString::number(value, 'f', 4)));
    }

    void iconOvershootPeaksNear1087()
    {
        double peak = 0;
        for (int i = 0; i <= 1000; ++i)
            peak = std::max(peak, SplashTimeline::at(0.45 * i / 1000).markIn);
        QVERIFY2(qAbs(peak - 1.0869) < 0.003, qPrintable(QString::number(peak, 'f', 4)));
    }

    void ringsStartVisibleAndEndAsGuidesOnly()
    {
        const QSizeF canvas(520, 520);
        const auto first = SplashRings::rings(canvas, 0, 0.25);
        // Radii start at a fifth of the canvas, 520 / 5 = 104, and grow by 42.12 from ring to
        // ring.
        const double radii[4] = {104, 146.12, 188.24, 230.36};
        const int alphas[4] = {140, 115, 90, 65};
        // Pink has 0.6 of the main alpha: 140 gives 84, 65 gives 39.
        const int pinkAlphas[4] = {84, 69, 54, 39};
        for (int k = 0; k < 4; ++k) {
            QVERIFY(qAbs(first[k].radius - radii[k]) < 0.01);
            QCOMPARE(first[k].alpha, alphas[k]);
            QCOMPARE(first[k].pinkAlpha, pinkAlphas[k]);
            // Phase 0.25 is a quarter turn, pi / 2, and each ring is set off by 0.6 rad from the
            // one before.
            QVERIFY(qAbs(first[k].rotationRad - (0.6 * k + std::numbers::pi / 2)) < 1e-9);
        }
        for (const auto& ring : SplashRings::rings(canvas, 1.0, 0)) {
            QCOMPARE(ring.alpha, 0);
            QVERIFY(qAbs(ring.radius - 338) < 0.01);
        }
        const auto guides = SplashRings::guideRadii(canvas);
        QCOMPARE(guides[0], 104.0);
        QCOMPARE(guides[2], 144.0);
    }

    void doneOnceWhenTheIntroEnds()
    {
        setAnimationSpeed(0.1);  // the 3.6 s timeline in 360 ms
        QElapsedTimer clock;
        // Started before the splash exists, so the measured time covers the whole run. The limit
        // of 330 leaves 30 ms of slack below the nominal 360.
        clock.start();
        SplashScreen splash;
        splash.resize(800, 600);
        splash.show();
        QSignalSpy done(&splash, &SplashScreen::done);
        QVERIFY(done.wait(5000));
        QVERIFY2(clock.elapsed() >= 330, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(splash.introFinished());
        QCOMPARE(splash.timeline().outro, 1.0);
        QTest::qWait(900);  // more than one turn of the 600 ms loop
        QCOMPARE(done.count(), 1);
    }

    void removedEarlyNeverReportsTheEnd()
    {
        setAnimationSpeed(0.5);  // 1.8 s of timeline, with room for a slow machine
        int calls = 0;
        auto* splash = new SplashScreen;
        connect(splash, &SplashScreen::done, this, [&calls] { ++calls; });
        splash->show();
        QTest::qWait(1000);  // 2 s of the timeline
        // Left alone, the splash would end at 1800 ms. The two waits add up to 2200 ms, so a late
        // signal would have had time to arrive.
        delete splash;
        QTest::qWait(1200);
        QCOMPARE(calls, 0);
    }

    void rendersAFrame()
    {
        SplashScreen splash;
        splash.resize(1360, 820);
        splash.show();
        splash.freezeAt(0.62, 0.35);
        const QImage shot = splash.grab().toImage();
        QVERIFY(shot.save(QStringLiteral("/tmp/vorka_splash.png")));
        // The bar is filled to 62 % (198 of 320 pixels) and dim after that.
        const int barY = 820 - 72 - 2;
        // The bar is centred, so it runs from (1360 - 320) / 2 = 520 to 840 and its fill ends at
        // 718. The probes at 620 and 820 lie on either side of that.
        const auto brightness = [&](int x) { return qGray(shot.pixel(x, barY)); };
        QVERIFY2(brightness(520 + 100) > brightness(520 + 300) + 60,
            qPrintable(QStringLiteral("%1 %2").arg(brightness(520 + 100)).arg(brightness(520 + 300))));
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"

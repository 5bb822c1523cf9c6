#include "ui/theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

using namespace vorka;

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VorkaTheme::apply(*qApp); }

    void sectionLabelShowsCapitals() { QCOMPARE(SectionLabel("Ses girisi", "mic_rounded").shownText(), "SES GIRISI"); }

    void iconNamesDrawAsSingleGlyphs_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"content_copy_rounded", "key_rounded", "podcasts_rounded", "info_outline", "history",
                 "mic_rounded", "stream_rounded", "grid_on_rounded", "flip", "auto_fix_high", "videocam_off",
                 "picture_in_picture_alt_outlined", "stop_rounded", "star_rounded"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void iconNamesDrawAsSingleGlyphs()
    {
        // A ligature that the font knows collapses to one square glyph; an unknown name
        // would be drawn letter by letter, many times wider than tall.
        QFETCH(QString, name);
        const QFontMetrics fm(iconFont(24));
        QVERIFY2(fm.horizontalAdvance(iconText(name)) <= 30, qPrintable(iconText(name)));
    }

    void glassCardPaintsShadowOnParentAndHaloOnlyWithGlow()
    {
        QWidget host;
        host.resize(400, 240);
        host.setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, QColor(120, 120, 120));
        host.setPalette(pal);
        auto* plain = new GlassCard(QMargins(16, 16, 16, 16), false, &host);
        plain->setGeometry(30, 40, 140, 120);
        auto* glowing = new GlassCard(QMargins(16, 16, 16, 16), true, &host);
        glowing->setGeometry(230, 40, 140, 120);
        const QImage shot = host.grab().toImage();
        shot.save("/tmp/vorka_theme_cards.png");
        // The drop shadow darkens the grey below each card.
        QVERIFY(qGray(shot.pixel(100, 165)) < 110);
        // The blue halo shows beside the glowing card only (left of each card, mid height).
        const QColor besideGlow = shot.pixelColor(226, 100);
        const QColor besidePlain = shot.pixelColor(26, 100);
        QVERIFY(besideGlow.blue() > besideGlow.red() + 4);
        QCOMPARE(besidePlain.blue(), besidePlain.red());
        // The face is the dark card gradient.
        QVERIFY(qGray(shot.pixel(100, 100)) < 40);
    }

    void auroraBlobsFollowTheirOrbits()
    {
        const auto start = AuroraBackground::blobsAt(0, QSizeF(1000, 800));
        QCOMPARE(start[0].box.topLeft(), QPointF(-140, -110));
        QCOMPARE(start[1].box.top(), 70.0);
        QCOMPARE(start[1].box.right(), 1000 + 100.0);  // right edge 60*cos(0)-160 = -100 inward
        QCOMPARE(start[2].box.bottom(), 800 + 145.0);  // bottom edge 35*cos(0)-180 = -145 inward
        const auto quarter = AuroraBackground::blobsAt(0.25, QSizeF(1000, 800));
        QCOMPARE(quarter[0].box.left(), 90 - 140.0);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"

#include "support/image_difference.h"
#include "ui/theme/rounded_outline.h"
#include "ui/theme/theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

using namespace vorka;

namespace {

// A backdrop with colour everywhere, so a wrong blend or a missing strip shows.
QImage outlineBackdrop(QSize size, qreal dpr)
{
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(20, 40, 90));
    gradient.setColorAt(1, QColor(200, 120, 30));
    p.fillRect(QRect(QPoint(0, 0), size), gradient);
    return image;
}

}  // namespace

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

    void glassCardShadowUnderItsFaceIsNotPaintedAndNotMissed()
    {
        // The shadow is left out where the opaque face hides it; a fading effect on the card
        // lets it through, so the shadow is painted whole then. At full opacity both must
        // give the same pixels, over a backdrop with colour everywhere.
        const auto shoot = [](bool withEffect) {
            QWidget host;
            host.resize(320, 240);
            host.setAutoFillBackground(true);
            QPalette pal;
            pal.setBrush(QPalette::Window, QBrush(outlineBackdrop(QSize(320, 240), 1.0)));
            host.setPalette(pal);
            auto* card = new GlassCard(QMargins(16, 16, 16, 16), true, &host);
            card->setGeometry(60, 50, 180, 130);
            if (withEffect) {
                auto* fade = new QGraphicsOpacityEffect;
                fade->setOpacity(1.0);
                card->setGraphicsEffect(fade);
            }
            host.grab();  // the face is made on the card's first paint
            return host.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage skipped = shoot(false), whole = shoot(true);
        QCOMPARE(skipped.size(), whole.size());
        QCOMPARE(test::largestChannelDifference(skipped, whole), 0);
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

    void roundedOutlineMatchesADirectStroke_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QRectF>("first");
        QTest::addColumn<QRectF>("second");  // painted with the same outline object afterwards
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("width");
        const QRectF stage(0.75, 0.75, 398.5, 238.5);
        const QRectF frame(60.5, 40.3125, 220, 123.75);
        QTest::newRow("stage border") << 1.0 << stage << stage << 28.0 << 1.5;
        QTest::newRow("frame, moved by whole pixels") << 1.0 << frame << frame.translated(37, -12) << 17.0 << 2.0;
        QTest::newRow("frame, moved by a fraction") << 1.0 << frame << frame.translated(0.4, 0.25) << 17.0 << 2.0;
        QTest::newRow("frame, resized") << 1.0 << frame << frame.adjusted(0, 0, 31.5, 17) << 17.0 << 1.4;
        QTest::newRow("box smaller than its corners")
            << 1.0 << QRectF(10.5, 10.5, 30, 20) << QRectF(10.5, 10.5, 30, 20) << 14.0 << 1.0;
        QTest::newRow("double density") << 2.0 << frame << frame.translated(3.5, 1.5) << 17.0 << 1.5;
        QTest::newRow("fractional density") << 1.25 << stage << stage << 28.0 << 1.5;
    }
    void roundedOutlineMatchesADirectStroke()
    {
        // The cached outline must put exactly the stroke's pixels back, wherever the strips
        // are cut, on first use and when reused or rendered again.
        QFETCH(qreal, dpr);
        QFETCH(QRectF, first);
        QFETCH(QRectF, second);
        QFETCH(qreal, radius);
        QFETCH(qreal, width);
        const QSize size(400, 240);
        const QColor colour(255, 255, 255, 90);
        RoundedOutline outline;
        for (const QRectF& rect : {first, second}) {
            QImage direct = outlineBackdrop(size, dpr), cached = outlineBackdrop(size, dpr);
            {
                QPainter p(&direct);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(colour, width));
                p.drawRoundedRect(rect, radius, radius);
            }
            {
                QPainter p(&cached);
                outline.paint(p, {rect, radius, colour, width}, dpr);
            }
            QVERIFY(direct != outlineBackdrop(size, dpr));
            QVERIFY2(test::largestChannelDifference(direct, cached) <= 2, qPrintable(QTest::currentDataTag()));
        }
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"

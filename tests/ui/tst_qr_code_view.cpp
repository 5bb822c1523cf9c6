/*
 * Draws the QR code view into images at several pixel densities and checks the result both by
 * decoding it and by measuring its pixels. Each test sets a text, gives the view a size and passes
 * it to renderAt(); the picture then goes to the decoder or to inkBounds(). Decoding shows that
 * the address survives, while the pixel checks show that modules are sharp and the margin is wide
 * enough, which a tolerant decoder might not reveal.
 */
#include "core/phone_page_url.h"
#include "support/qr_decode.h"
#include "ui/theme/theme.h"
#include "ui/widgets/qr_code_view.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace vorka;
using vorka::test::decodeQrCodes;

namespace {

// The view drawn at a pixel ratio on a dark card face, the way a screen of that density shows it.
QImage renderAt(QrCodeView& view, qreal dpr)
{
    // 12 logical pixels of card on each side, matching the offset passed to render() below.
    const QSize logical = view.size() + QSize(24, 24);
    QImage image((QSizeF(logical) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so the painter works in logical units and the view sees the density of
    // the screen it is meant for.
    image.setDevicePixelRatio(dpr);
    image.fill(palette::color(palette::panel));
    QPainter p(&image);
    view.render(&p, QPoint(12, 12));
    // The painter must let go of the image before the image is returned.
    p.end();
    return image;
}

// The bounds of the dark-module pixels inside the view's tile.
QRect inkBounds(const QImage& image)
{
    // Starts empty and grows by one pixel at a time. Only the exact ink colour counts, so blurred
    // edges would shrink the bounds; with no ink at all the result stays empty.
    QRect bounds;
    const QRgb ink = palette::color(palette::qrInk).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == ink)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

}  // namespace

class TestQrCodeView : public QObject {
    Q_OBJECT
private slots:
    void decodesToTheExactAddress_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("address");
        QTest::addColumn<qreal>("dpr");
        const struct {
            const char* name;
            const char* page;
            const char* address;
        } pages[] = {
            {"LAN address and port", "https://192.168.1.20:8443/phone", "https://192.168.1.20:8443/phone?code=482913"},
            {"with a query", "https://studio.local/phone?lang=en", "https://studio.local/phone?lang=en&code=482913"},
            {"IPv6 host", "https://[fd00::1a]:8443/phone", "https://[fd00::1a]:8443/phone?code=482913"},
            {"long name", "http://camera-host.home.arpa:18443/vorka/phone?theme=dark&quality=low",
                "http://camera-host.home.arpa:18443/vorka/phone?theme=dark&quality=low&code=482913"},
        };
        // Each address is tried at each density. An address without a query gains ?code=, while
        // one that already has a query gains &code=.
        for (const auto& row : pages)
            for (qreal dpr : {1.0, 1.5, 2.0})
                QTest::addRow("%s, dpr %g", row.name, dpr) << row.page << row.address << dpr;
    }
    void decodesToTheExactAddress()
    {
        QFETCH(QString, page);
        QFETCH(QString, address);
        QFETCH(qreal, dpr);
        QrCodeView view;
        view.setText(phonePairingUrl(phonePageUrl(page), QStringLiteral("482913")));
        view.resize(view.sizeHint());
        const QImage shot = renderAt(view, dpr);
        // Saved before decoding, so the picture is there to look at when the check below fails.
        // The row's name becomes the file name, with spaces replaced.
        shot.save(
            QStringLiteral("/tmp/vorka_qr_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
        // Comparing whole lists also demands that exactly one code is found.
        QCOMPARE(decodeQrCodes(shot), QStringList {address});
    }

    void modulesAreWholeDevicePixelsInsideTheQuietZone_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<int>("extraPx");
        QTest::newRow("dpr 1, as hinted") << 1.0 << 0;
        QTest::newRow("dpr 2, as hinted") << 2.0 << 0;
        QTest::newRow("dpr 1, larger box") << 1.0 << 23;
        QTest::newRow("dpr 2, larger box") << 2.0 << 23;
        QTest::newRow("dpr 1.5, larger box") << 1.5 << 23;
    }
    void modulesAreWholeDevicePixelsInsideTheQuietZone()
    {
        QFETCH(qreal, dpr);
        QFETCH(int, extraPx);
        QrCodeView view;
        view.setText(QStringLiteral("https://192.168.1.20:8443/phone?code=482913"));
        const int modules = view.matrix().size();
        // The quiet zone lies on both sides of the symbol, so it counts twice.
        const int total = modules + 2 * QrMatrix::kQuietZoneModules;
        QCOMPARE(view.sizeHint(), QSize(total, total) * QrCodeView::kModulePx);
        // The extra 23 pixels need not divide evenly among the modules, so the view has to leave
        // the remainder as margin.
        view.resize(view.sizeHint() + QSize(extraPx, extraPx));
        const QImage shot = renderAt(view, dpr);

        // The symbol is an exact grid: its width is a whole number of pixels per module...
        const QRect ink = inkBounds(shot);
        // The finder patterns in three corners touch all four edges of the symbol, so the bounds
        // of the ink are the bounds of the whole symbol.
        QCOMPARE(ink.width(), ink.height());
        QCOMPARE(ink.width() % modules, 0);
        const int modulePx = ink.width() / modules;
        // Whole-number division rounds down to the largest module that fits. At the hinted size
        // this gives kModulePx at density 1 and twice that at density 2.
        QCOMPARE(modulePx, int(view.width() * dpr) / total);
        // ...every pixel in it is fully dark or fully light, and each module is one colour.
        const QRgb paper = palette::color(palette::qrPaper).rgb();
        const QRgb inkRgb = palette::color(palette::qrInk).rgb();
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            for (int x = ink.left(); x <= ink.right(); ++x) {
                const QRgb px = shot.pixel(x, y);
                QVERIFY2(px == paper || px == inkRgb, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                // Dividing by the module size turns a pixel into its module: offsets 0 to modulePx
                // - 1 belong to module 0, the next modulePx to module 1.
                const bool dark = view.matrix().isDark((x - ink.left()) / modulePx, (y - ink.top()) / modulePx);
                QCOMPARE(px == inkRgb, dark);
            }
        }
        // Around it lies at least the quiet zone of white tile.
        const int quietPx = QrMatrix::kQuietZoneModules * modulePx;
        // The tile in device pixels: the 12 pixel offset and the view's size are both scaled by
        // the density.
        const QRect tile = QRectF(QPointF(12, 12) * dpr, QSizeF(view.size()) * dpr).toRect();
        // For QRect, right() and bottom() name the last pixel inside, so these differences count
        // the pixels between the edges.
        QVERIFY(ink.left() - tile.left() >= quietPx && tile.right() - ink.right() >= quietPx);
        QVERIFY(ink.top() - tile.top() >= quietPx && tile.bottom() - ink.bottom() >= quietPx);
        for (int x = ink.left() - quietPx; x < ink.left(); ++x)
            QCOMPARE(shot.pixel(x, ink.center().y()), paper);
    }

    void followsItsText()
    {
        QrCodeView view;
        view.resize(200, 200);
        // Before any text is set there is no matrix, whatever the size of the view.
        QVERIFY(view.matrix().isNull());
        view.setText(QStringLiteral("https://host/phone?code=111111"));
        QCOMPARE(decodeQrCodes(renderAt(view, 1)), QStringList {QStringLiteral("https://host/phone?code=111111")});
        view.setText(QStringLiteral("https://host/phone?code=222222"));
        // The same view is used again, so a matrix or picture kept from the first text would be
        // noticed.
        QCOMPARE(decodeQrCodes(renderAt(view, 1)), QStringList {QStringLiteral("https://host/phone?code=222222")});
        // A text no QR code holds leaves a blank tile, not a stale code.
        view.setText(QString(8000, QLatin1Char('a')));
        // A QR code holds at most 2953 bytes in byte mode, which lowercase letters need, so 8000
        // of them cannot fit.
        QVERIFY(view.matrix().isNull());
        QVERIFY(decodeQrCodes(renderAt(view, 1)).isEmpty());
    }
};

QTEST_MAIN(TestQrCodeView)
#include "tst_qr_code_view.moc"

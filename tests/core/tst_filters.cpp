/*
 * Checks the camera filters, the chroma key matrix and the fast pixel kernels that apply both.
 * Matrices are tested by their coefficients, then known pixels go through the slow reference pass,
 * and finally each kernel the machine offers is held against that reference on random pixels. A
 * ColorPass carries the optional key, the filter and the way source alpha is treated; the key acts
 * before the filter. Pixels are 0xAARRGGBB and come out premultiplied, so a fully transparent one
 * is zero.
 */
#include "core/color_matrix_kernel.h"
#include "core/filters.h"
#include "support/interface_language.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

using namespace vorka;

namespace {

// Gives the coefficients as a list, for which QCOMPARE reports the first index that differs.
QList<double> toList(const ColorMatrix& m)
{
    return QList<double>(m.begin(), m.end());
}

// One pixel through the reference pass: returns 0xAARRGGBB premultiplied.
quint32 referencePixel(quint32 pixel, const std::optional<ColorMatrix>& key, const ColorMatrix& filter)
{
    quint32 out = 0;
    applyColorPassReference(&pixel, &out, 1, ColorPass {key, filter, SourceAlpha::opaque});
    return out;
}

// Empty when the kernel's pixel is right: alpha within one step of the reference, and each
// colour within one step of the reference's colour premultiplied by the kernel's alpha
// (an alpha one step off near a half moves the premultiplied colours with it).
QString mismatch(quint32 source, quint32 actual, const ColorPass& pass)
{
    // These are the reference's results before premultiplying and rounding, on a scale of 0 to
    // 255: red, green, blue, then alpha.
    const std::array<double, 4> straight = colorPassReferenceStraight(source, pass);
    const int alpha = int(actual >> 24);
    // Adding a half and taking the floor rounds to the nearest step, so a reference alpha of 67.3
    // becomes 67 and the kernel may give 66 to 68.
    bool right = qAbs(alpha - int(std::floor(straight[3] + 0.5))) <= 1;
    for (int channel = 0; channel < 3; ++channel) {
        // Uses the kernel's own alpha: a straight green of 255 with alpha 67 gives 255 * 67 / 255
        // = 67.
        const int expected = int(std::floor(straight[channel] * alpha / 255.0 + 0.5));
        // Channels 0, 1 and 2 are shifted by 16, 8 and 0 bits, which picks red, green and blue.
        const int got = int((actual >> (16 - 8 * channel)) & 0xff);
        // A premultiplied colour cannot exceed its alpha, so a value above it fails even when it
        // is within the one step allowed.
        right = right && qAbs(expected - got) <= 1 && got <= alpha;
    }
    if (right)
        return {};
    return QStringLiteral("source %1, straight (%2, %3, %4, %5), got %6")
        .arg(source, 8, 16, QChar('0'))
        .arg(straight[0])
        .arg(straight[1])
        .arg(straight[2])
        .arg(straight[3])
        .arg(actual, 8, 16, QChar('0'));
}

// The pass at one kernel level over every source pixel, each checked against the reference:
// the first pixel that is wrong, or an empty string. actual receives the kernel's pixels.
QString firstMismatch(
    KernelLevel level, const std::vector<quint32>& source, const ColorPass& pass, std::vector<quint32>& actual)
{
    // The kernel writes through a bare pointer, so the vector must have its full size before the
    // call.
    actual.assign(source.size(), 0);
    applyColorPassAt(level, source.data(), actual.data(), qsizetype(source.size()), pass);
    for (std::size_t i = 0; i < source.size(); ++i) {
        const QString failure = mismatch(source[i], actual[i], pass);
        if (!failure.isEmpty())
            return QStringLiteral("pixel %1: %2").arg(i).arg(failure);
    }
    return {};
}

}  // namespace

class TestFilters : public QObject {
    Q_OBJECT
private slots:
    void presetsInOrder()
    {
        // The order matters beyond this list, as presets are also picked by position below: 6 is
        // "vintage" and 8 is "neon".
        const QStringList ids = {"none", "vivid", "cool", "warm", "sepia", "mono", "vintage", "noir", "neon"};
        QCOMPARE(camFilters().size(), std::size_t(9));
        for (std::size_t i = 0; i < camFilters().size(); ++i) {
            QCOMPARE(camFilters()[i].id, ids[int(i)]);
            // Every preset leaves alpha alone, so a keyed-out pixel stays transparent.
            const ColorMatrix& m = camFilters()[i].matrix;
            // A matrix is stored as four rows of five, each with the factors for red, green, blue
            // and alpha and then an offset. Entries 15 to 19 are the alpha row, which here passes
            // alpha through.
            QCOMPARE((QList<double> {m[15], m[16], m[17], m[18], m[19]}), (QList<double> {0, 0, 0, 1, 0}));
        }
        QCOMPARE(camFilters()[0].matrix, kIdentityMatrix);
        // Entry 4 is the offset of the red row, and entry 5, checked next, is how much red goes
        // into green.
        QCOMPARE(camFilters()[6].matrix[4], 22.0);
        QCOMPARE(camFilters()[8].matrix[5], -0.1);
        // An unknown id has two answers: camFilterOrDefault() falls back to "none", while
        // findCamFilter() returns null and leaves the choice to the caller.
        QCOMPARE(camFilterOrDefault("bogus").id, QStringLiteral("none"));
        QVERIFY(!findCamFilter("bogus"));
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("turkish");
        QTest::addColumn<QString>("english");
        QTest::newRow("none") << "none"
                              << "Orijinal"
                              << "Original";
        QTest::newRow("vivid") << "vivid"
                               << "Canli"
                               << "Vivid";
        QTest::newRow("cool") << "cool"
                              << "Soguk"
                              << "Cool";
        QTest::newRow("warm") << "warm"
                              << "Sicak"
                              << "Warm";
        QTest::newRow("sepia") << "sepia"
                               << "Sepya"
                               << "Sepia";
        QTest::newRow("mono") << "mono"
                              << "Monokrom"
                              << "Mono";
        QTest::newRow("vintage") << "vintage"
                                 << "Vintage"
                                 << "Vintage";
        QTest::newRow("noir") << "noir"
                              << "Noir"
                              << "Noir";
        QTest::newRow("neon") << "neon"
                              << "Neon"
                              << "Neon";
    }
    void displayNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, turkish);
        QFETCH(QString, english);
        const CamFilter* filter = findCamFilter(id);
        // Stops this row when the id is unknown, before the pointer is used.
        QVERIFY(filter);
        QCOMPARE(filterDisplayName(*filter), turkish);
        // The Turkish name has to be compared before this line, since the name depends on the
        // language set when it is asked for.
        const test::InterfaceLanguage shownInEnglish(Language::en);
        QCOMPARE(filterDisplayName(*filter), english);
    }

    void unknownFilterKeepsItsLabelInTurkish()
    {
        // The id is not among the presets, so no translation exists and the label stored in the
        // filter itself must be shown.
        const CamFilter custom {"custom", "Custom", "star", kIdentityMatrix};
        QCOMPARE(filterDisplayName(custom), QStringLiteral("Custom"));
    }

    void chromaBands_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<int>("keyChannel");  // 0 red, 1 green, 2 blue: the one with -2k
        // Green covers hues from 60 up to but not including 180, blue from 180 up to 300, and red
        // the rest. The rows sit on both sides of each limit.
        QTest::newRow("59.9 red") << 59.9 << 0;
        QTest::newRow("60 green") << 60.0 << 1;
        QTest::newRow("179.9 green") << 179.9 << 1;
        QTest::newRow("180 blue") << 180.0 << 2;
        QTest::newRow("299.9 blue") << 299.9 << 2;
        QTest::newRow("300 red") << 300.0 << 0;
        QTest::newRow("360 red") << 360.0 << 0;
        QTest::newRow("0 red") << 0.0 << 0;
        // Hues outside a turn are wrapped first: -90 becomes 270, which is blue, and 725 becomes
        // 5, which is red.
        QTest::newRow("-90 blue") << -90.0 << 2;
        QTest::newRow("-30 red") << -30.0 << 0;
        QTest::newRow("725 red") << 725.0 << 0;
        // Adding 360 to so small a number rounds to exactly 360, so wrapping can yield the upper
        // end itself, and that must still count as red.
        QTest::newRow("-1e-18 red") << -1e-18 << 0;
    }
    void chromaBands()
    {
        QFETCH(double, hue);
        QFETCH(int, keyChannel);
        const ColorMatrix m = buildChromaMatrix(hue, 0.72);
        // The value of k at strength 0.72: 0.72 + 0.58 * 0.72 = 1.1376. The keyed channel gets -2k
        // and the others k, so the three cancel out for grey.
        const double k = 1.1376;
        for (int c = 0; c < 3; ++c)
            QVERIFY2(qFuzzyCompare(m[15 + c], c == keyChannel ? -2 * k : k), qPrintable(QString::number(c)));
        // Colours pass unchanged.
        for (int i = 0; i < 15; ++i)
            QCOMPARE(m[i], kIdentityMatrix[i]);
    }

    void chromaStrengthTable_data()
    {
        QTest::addColumn<double>("strength");
        QTest::addColumn<double>("k");
        QTest::addColumn<double>("alphaCoefficient");
        QTest::addColumn<double>("offset");
        // All three values run in a straight line with the strength s: k = 0.72 + 0.58s, the alpha
        // factor is 0.9 - 0.55s and the offset is 205 - 30s. For s = 0.56 that gives 1.0448, 0.592
        // and 188.2.
        QTest::newRow("0") << 0.0 << 0.72 << 0.9 << 205.0;
        QTest::newRow("blue preset") << 0.56 << 1.0448 << 0.592 << 188.2;
        QTest::newRow("green preset") << 0.58 << 1.0564 << 0.581 << 187.6;
        QTest::newRow("default") << 0.72 << 1.1376 << 0.504 << 183.4;
        QTest::newRow("1") << 1.0 << 1.3 << 0.35 << 175.0;
        QTest::newRow("1.5 clamps") << 1.5 << 1.3 << 0.35 << 175.0;
        QTest::newRow("-0.2 clamps") << -0.2 << 0.72 << 0.9 << 205.0;
        // NaN compares false with both ends of the range, so plain clamping could let it through
        // and spoil the alpha row.
        QTest::newRow("NaN is 0") << qQNaN() << 0.72 << 0.9 << 205.0;
    }
    void chromaStrengthTable()
    {
        QFETCH(double, strength);
        QFETCH(double, k);
        QFETCH(double, alphaCoefficient);
        QFETCH(double, offset);
        // A hue of 120 is in the green band, so the -2k is expected in entry 16, the green factor
        // of the alpha row.
        const ColorMatrix m = buildChromaMatrix(120, strength);
        QVERIFY(qAbs(m[15] - k) < 1e-9);
        QVERIFY(qAbs(m[16] + 2 * k) < 1e-9);
        QVERIFY(qAbs(m[17] - k) < 1e-9);
        QVERIFY(qAbs(m[18] - alphaCoefficient) < 1e-9);
        QVERIFY(qAbs(m[19] - offset) < 1e-9);
    }

    void strengthsOutsideRangeMatchTheEnds()
    {
        // Compares whole matrices, so clamping must not disturb the colour rows or the band
        // either.
        QCOMPARE(toList(buildChromaMatrix(200, 1.5)), toList(buildChromaMatrix(200, 1)));
        QCOMPARE(toList(buildChromaMatrix(200, -0.2)), toList(buildChromaMatrix(200, 0)));
        // Only the band matters.
        QCOMPARE(toList(buildChromaMatrix(61, 0.3)), toList(buildChromaMatrix(170, 0.3)));
    }

    void keyedPixels()
    {
        // With k = 1.1376 pure green gets alpha -2 * 1.1376 * 255 + 0.504 * 255 + 183.4 =
        // -268.256. For grey the three colour terms cancel, which leaves 128.52 + 183.4 = 311.92.
        // At strength 0 green gets -367.2 + 229.5 + 205 = 67.3, and 67 is 0x43.
        const ColorMatrix key = buildChromaMatrix(120, 0.72);
        // Green: -268.256 before clamping, fully transparent.
        QCOMPARE(referencePixel(0xff00ff00, key, kIdentityMatrix), 0x00000000u);
        // Mid grey: 311.92 before clamping, stays opaque.
        QCOMPARE(referencePixel(0xff808080, key, kIdentityMatrix), 0xff808080u);
        // At strength 0 green keeps alpha 67.3, premultiplied green 67.
        QCOMPARE(referencePixel(0xff00ff00, buildChromaMatrix(120, 0), kIdentityMatrix), 0x43004300u);
        // A filter after the key keeps keyed pixels transparent.
        for (const CamFilter& filter : camFilters())
            QCOMPARE(referencePixel(0xff00ff00, key, filter.matrix), 0x00000000u);
        // Without key, "none" leaves the picture as it is.
        QCOMPARE(referencePixel(0xff123456, std::nullopt, kIdentityMatrix), 0xff123456u);
    }

    void fastKernelMatchesReference_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("filterId");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<bool>("straight");
        for (KernelLevel level : {KernelLevel::scalar, KernelLevel::sse2, KernelLevel::avx2, KernelLevel::avx512}) {
            // A level this processor lacks is left out of the table, so the number of rows differs
            // between machines.
            if (!kernelLevelAvailable(level))
                continue;
            for (const CamFilter& filter : camFilters()) {
                for (int variant = 0; variant < 4; ++variant) {
                    // The two low bits of the variant are the two switches, so 0 to 3 covers every
                    // combination: neither, keyed, straight, both.
                    const bool keyed = variant & 1, straight = variant & 2;
                    QTest::addRow("L%d %s%s%s", int(level), qPrintable(filter.id), keyed ? " keyed" : "",
                        straight ? " straight" : "")
                        << int(level) << filter.id << keyed << straight;
                }
            }
        }
    }
    void fastKernelMatchesReference()
    {
        QFETCH(int, level);
        QFETCH(QString, filterId);
        QFETCH(bool, keyed);
        QFETCH(bool, straight);
        // The seed is fixed for each level, so a pixel reported as wrong can be found again by
        // running the same row.
        std::mt19937 random(1234 + level);
        // An odd length exercises the vector loop and its tail; the documented example pixels lead.
        std::vector<quint32> source = {0xff00ff00, 0xff808080, 0x00ff00ff, 0x80ff0000, 0xff0000ff};
        // 4099 is 128 steps of 32 pixels plus 3, or 256 steps of 16 plus 3, so a tail remains at
        // both widths.
        while (source.size() < 4099)
            source.push_back(random());
        ColorPass pass;
        pass.filter = camFilterOrDefault(filterId).matrix;
        // Picks a hue in whole degrees from 0 to 359 and a strength from 0.00 to 1.00 in
        // hundredths.
        if (keyed)
            pass.key = buildChromaMatrix(double(random() % 360), (random() % 101) / 100.0);
        pass.sourceAlpha = straight ? SourceAlpha::straight : SourceAlpha::opaque;

        std::vector<quint32> actual;
        const QString failure = firstMismatch(KernelLevel(level), source, pass, actual);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // In place gives the same.
        std::vector<quint32> inPlace = source;
        // Source and target are the same memory, so a kernel has to read the pixels of a step
        // before it writes them. The result must equal the separate run bit for bit, with no
        // tolerance.
        applyColorPassAt(KernelLevel(level), inPlace.data(), inPlace.data(), qsizetype(inPlace.size()), pass);
        QCOMPARE(inPlace, actual);
    }

    void fastKernelOnMatricesBeyondThePresets_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<ColorMatrix>("filter");
        QTest::addColumn<bool>("keyed");
        // Large gains and offsets whose sums would overflow 16 bits, a colour row that reads
        // alpha, and an alpha row that is not the identity: each must still be right.
        const QList<QPair<const char*, ColorMatrix>> filters = {
            {"strong gain", {3.9, 0, 0, 0, -300, 0, 3.9, 0, 0, 0, 0, 0, 3.9, 0, 300, 0, 0, 0, 1, 0}},
            {"wide mix", {2.5, -2.5, 2.5, 0, 0, -3, 3, 3, 0, -100, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
            {"sums beyond 16 bits", {6, 6, 6, 0, -500, 0, 1, 0, 0, 0, 20, 0, 0, 0, -2000, 0, 0, 0, 1, 0}},
            {"reads alpha", {0.5, 0, 0, 0.5, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
            {"halves alpha", {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5, 0}},
        };
        // These rows are made for the two widest levels and, as above, just where the processor
        // has them.
        for (KernelLevel level : {KernelLevel::avx2, KernelLevel::avx512}) {
            if (!kernelLevelAvailable(level))
                continue;
            for (const auto& [name, filter] : filters) {
                // Each matrix runs with and without a key, since the key changes the alpha that
                // the filter then receives.
                QTest::addRow("L%d %s", int(level), name) << int(level) << filter << false;
                QTest::addRow("L%d %s keyed", int(level), name) << int(level) << filter << true;
            }
        }
    }
    void fastKernelOnMatricesBeyondThePresets()
    {
        QFETCH(int, level);
        QFETCH(ColorMatrix, filter);
        QFETCH(bool, keyed);
        std::mt19937 random(5);
        // 999 leaves 7 pixels over after steps of either 16 or 32, so the tail meets these
        // matrices too.
        std::vector<quint32> source(999);
        for (quint32& p : source)
            p = random();
        ColorPass pass;
        pass.filter = filter;
        // Hue 200 lies in the blue band, and strength 1 is the top of the range, where k reaches
        // 1.3.
        if (keyed)
            pass.key = buildChromaMatrix(200, 1);
        std::vector<quint32> actual;
        const QString failure = firstMismatch(KernelLevel(level), source, pass, actual);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void fastKernelGivesEveryPixelTheSameResultWhereverItLies()
    {
        // The vector steps take 16 or 32 pixels; a short run takes another path through
        // the code, which must not change any pixel.
        std::mt19937 random(99);
        std::vector<quint32> source(1000);
        for (quint32& p : source)
            p = random();
        const ColorPass pass {buildChromaMatrix(120, 0.72), camFilterOrDefault("neon").matrix, SourceAlpha::opaque};
        std::vector<quint32> whole(source.size());
        // The whole run is the yardstick for the pieces below. applyColorPass() is given no level
        // here, so this checks the entry point that chooses for itself.
        applyColorPass(source.data(), whole.data(), qsizetype(source.size()), pass);
        for (qsizetype start : {0, 1, 17, 31, 500, 990}) {
            // The lengths lie below, at and above a step of 16 pixels, and odd starts shift the
            // data in memory. Every piece must match exactly, as a difference of one step would
            // show as a seam in a picture.
            for (qsizetype length : {1, 5, 15, 16, 33}) {
                // Skips runs past the end: from 990 the lengths 1 and 5 fit, while 15 would reach
                // 1005.
                if (start + length > qsizetype(source.size()))
                    continue;
                std::vector<quint32> piece(static_cast<std::size_t>(length));
                applyColorPass(source.data() + start, piece.data(), length, pass);
                QVERIFY2(std::equal(piece.begin(), piece.end(), whole.begin() + start),
                    qPrintable(QStringLiteral("run of %1 from %2").arg(length).arg(start)));
            }
        }
        // An image with rows that follow each other gives the same as the flat run.
        std::vector<quint32> image(source.begin(), source.begin() + 7 * 13);
        // The image form takes bytes and a row length in bytes. Seven pixels fill 28 bytes, so the
        // 13 rows follow each other without gaps.
        auto* bytes = reinterpret_cast<uchar*>(image.data());
        applyColorPass(bytes, 7 * 4, bytes, 7 * 4, 7, 13, pass);
        QVERIFY(std::equal(image.begin(), image.end(), whole.begin()));
    }

    void fastKernelOnTheExamplePixels()
    {
        // The first two pixels go through one pass at strength 0.72. The third needs strength 0,
        // so it gets a call of its own with both pointers moved on by two.
        const quint32 src[3] = {0xff00ff00, 0xff808080, 0xff00ff00};
        quint32 out[3] = {};
        applyColorPass(src, out, 2, ColorPass {buildChromaMatrix(120, 0.72), kIdentityMatrix, SourceAlpha::opaque});
        QCOMPARE(out[0], 0x00000000u);
        QCOMPARE(out[1], 0xff808080u);
        applyColorPass(
            src + 2, out + 2, 1, ColorPass {buildChromaMatrix(120, 0), kIdentityMatrix, SourceAlpha::opaque});
        QCOMPARE(out[2], 0x43004300u);
    }

    void imageRowsWithStride()
    {
        // 3 x 2 pixels in rows of 4: the padding pixel must stay untouched.
        std::vector<quint32> image
            = {0xff00ff00, 0xff808080, 0xff00ff00, 0xdeadbeef, 0xff808080, 0xff00ff00, 0xff808080, 0xdeadbeef};
        // Green is keyed out to zero and grey stays, so a shifted or skipped row would show at
        // once in the expected pattern.
        const ColorPass pass {buildChromaMatrix(120, 0.72), kIdentityMatrix, SourceAlpha::opaque};
        auto* bytes = reinterpret_cast<uchar*>(image.data());
        // A row is 16 bytes long, but three pixels use 12. The kernel must stop there and jump by
        // the row length; treating the image as one flat run would change the padding.
        applyColorPass(bytes, 16, bytes, 16, 3, 2, pass);
        QCOMPARE(image, (std::vector<quint32> {0, 0xff808080, 0, 0xdeadbeef, 0xff808080, 0, 0xff808080, 0xdeadbeef}));
    }
};

QTEST_GUILESS_MAIN(TestFilters)
#include "tst_filters.moc"

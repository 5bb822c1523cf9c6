// The picture made in one pass from a decoder's planes: the fast pass at every kernel level
// against the double-precision reference (each filter, both plane layouts, odd sizes,
// padded rows, the key, mirroring, shrinking by factors that are not whole), and the
// reference against a straightforward conversion of every pixel followed by scaling.
#include "core/color_matrix_kernel.h"
#include "core/filters.h"
#include "core/yuv_kernel.h"

#include <QTest>

#include <cmath>
#include <random>

using namespace vorka;

namespace {

// Planes with room to spare at the end of every row, holding whatever the test writes.
struct TestPlanes {
    // For nv12, u holds the interleaved u and v bytes and v stays empty. The pointers in planes
    // refer to these vectors, so they must not be resized after construction.
    std::vector<quint8> y, u, v;
    YuvPlanes planes;

    TestPlanes(YuvLayout layout, int width, int height, int padding)
    {
        // Rounded up, so the last column or row of an odd size still has a chroma sample: a width
        // of 101 gives 51.
        const int cw = (width + 1) / 2, ch = (height + 1) / 2;
        planes.layout = layout;
        planes.width = width;
        planes.height = height;
        planes.yStride = width + padding;
        // The filler stays in the padding unless fillRandom overwrites it, so a kernel that reads
        // past the end of a row mixes in a foreign value.
        y.assign(std::size_t(planes.yStride * height), 0xee);
        if (layout == YuvLayout::nv12) {
            planes.uStride = 2 * cw + padding;
            u.assign(std::size_t(planes.uStride * ch), 0xee);
        } else {
            planes.uStride = planes.vStride = cw + padding;
            u.assign(std::size_t(planes.uStride * ch), 0xee);
            v.assign(std::size_t(planes.vStride * ch), 0xee);
        }
        planes.y = y.data();
        planes.u = u.data();
        planes.v = v.empty() ? nullptr : v.data();
    }

    quint8& lumaAt(int x, int row) { return y[std::size_t(row * planes.yStride + x)]; }
    // Plane 0 is u and plane 1 is v in both layouts. In nv12 the two alternate, so x = 3 of plane
    // 1 is byte 2 * 3 + 1 = 7 of its row.
    quint8& chromaAt(int plane, int x, int row)
    {
        if (planes.layout == YuvLayout::nv12)
            return u[std::size_t(row * planes.uStride + 2 * x + plane)];
        return plane == 0 ? u[std::size_t(row * planes.uStride + x)] : v[std::size_t(row * planes.vStride + x)];
    }
    int chromaWidth() const { return (planes.width + 1) / 2; }
    int chromaHeight() const { return (planes.height + 1) / 2; }

    // A camera-like picture: smooth shading, a saturated green panel, sharp edges, noise.
    void fillCameraLike(std::mt19937& random)
    {
        // A ramp from left to right, noise of 0 to 23, and a checkerboard of blocks five wide and
        // three high for the edges. At a width of 101 the last column can reach 40 + 148 + 23 + 30
        // = 241, which the clamp brings down to 235.
        for (int row = 0; row < planes.height; ++row)
            for (int x = 0; x < planes.width; ++x)
                lumaAt(x, row) = quint8(std::clamp(
                    40 + 150 * x / planes.width + int(random() % 24) + ((x / 5 + row / 3) % 2 ? 30 : 0), 16, 235));
        for (int row = 0; row < chromaHeight(); ++row) {
            for (int x = 0; x < chromaWidth(); ++x) {
                // The left two fifths: of 51 chroma columns, 51 * 2 / 5 = 20 are green. Their u of
                // 54 to 59 and v of 34 to 39 start at the values of the "601 green" row below.
                const bool green = x < chromaWidth() * 2 / 5;
                chromaAt(0, x, row) = quint8(green ? 54 + random() % 6 : 100 + (x * 50 / chromaWidth()));
                chromaAt(1, x, row) = quint8(green ? 34 + random() % 6 : 150 - (row * 40 / chromaHeight()));
            }
        }
    }
    // Any byte anywhere, far outside the colours a camera makes.
    void fillRandom(std::mt19937& random)
    {
        // Runs over whole buffers, padding included. For nv12 the loop over v has nothing to do,
        // as u already covers both.
        for (quint8& b : y)
            b = quint8(random());
        for (quint8& b : u)
            b = quint8(random());
        for (quint8& b : v)
            b = quint8(random());
    }
};

// Empty when every pixel is right: alpha within one step of the reference, and each colour
// within one step of the reference's colour premultiplied by the fast pass's alpha.
QString firstMismatch(const std::vector<std::array<double, 4>>& reference, const std::vector<quint32>& actual)
{
    // The loop follows actual, so an empty list counts as a match; callers have to rule that out
    // first. The reference holds red, green, blue and alpha from 0 to 255, not premultiplied.
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const std::array<double, 4>& straight = reference[i];
        const int alpha = int(actual[i] >> 24);
        bool right = qAbs(alpha - int(std::floor(straight[3] + 0.5))) <= 1;
        for (int channel = 0; channel < 3; ++channel) {
            // Taking the alpha that was actually written keeps an allowed alpha error from being
            // counted again in the colours. A straight 200 at alpha 128 gives 200 * 128 / 255 =
            // 100.4, so 99 to 101 pass.
            const int expected = int(std::floor(straight[std::size_t(channel)] * alpha / 255.0 + 0.5));
            const int got = int((actual[i] >> (16 - 8 * channel)) & 0xff);
            // Channel 0 is red, in bits 16 to 23. A premultiplied colour may never exceed its
            // alpha, even where it is within the tolerance.
            right = right && qAbs(expected - got) <= 1 && got <= alpha;
        }
        if (!right)
            return QStringLiteral("pixel %1: straight (%2, %3, %4, %5), got %6")
                .arg(i)
                .arg(straight[0])
                .arg(straight[1])
                .arg(straight[2])
                .arg(straight[3])
                .arg(actual[i], 8, 16, QChar('0'));
    }
    return {};
}

// Runs one kernel level and returns the pixels row by row without the padding, or an empty list if
// the padding was written to.
std::vector<quint32> composeAt(
    KernelLevel level, const YuvPlanes& planes, const QRectF& source, bool mirror, const ColorPass& pass, QSize size)
{
    // The target's rows are padded too; the padding must stay as it was.
    const int stride = size.width() + 3;
    std::vector<quint32> target(std::size_t(stride * size.height()), 0xdeadbeef);
    // PixelTarget takes its stride in bytes, while stride here counts pixels of four bytes.
    composeYuvAt(level, planes, source, mirror, pass,
        PixelTarget {reinterpret_cast<uchar*>(target.data()), stride * 4, size.width(), size.height()});
    std::vector<quint32> pixels;
    for (int row = 0; row < size.height(); ++row) {
        for (int x = 0; x < stride; ++x) {
            // With a width of 36 the stride is 39, so x = 36 to 38 must still hold the marker
            // value.
            const quint32 p = target[std::size_t(row * stride + x)];
            if (x < size.width())
                pixels.push_back(p);
            else if (p != 0xdeadbeef)
                return {};
        }
    }
    return pixels;
}

// The textbook conversion of one pixel (BT.601 or BT.709, limited range), clamped.
std::array<double, 3> textbookRgb(double y, double u, double v, bool bt709)
{
    // Stretches luma from 16..235 to 0..255 (1.164383 * 219 = 255) and centres chroma on zero.
    const double c = 1.164383 * (y - 16), d = u - 128, e = v - 128;
    if (bt709)
        return {std::clamp(c + 1.792741 * e, 0.0, 255.0), std::clamp(c - 0.213249 * d - 0.532909 * e, 0.0, 255.0),
            std::clamp(c + 2.112402 * d, 0.0, 255.0)};
    // For the "601 red" triple (81, 90, 240), c = 75.7, d = -38 and e = 112. Red becomes 254.4,
    // while green and blue land just below zero and are clamped.
    return {std::clamp(c + 1.596027 * e, 0.0, 255.0), std::clamp(c - 0.391762 * d - 0.812968 * e, 0.0, 255.0),
        std::clamp(c + 2.017232 * d, 0.0, 255.0)};
}

}  // namespace

// The tests fill TestPlanes, run composeAt or the reference, and judge the pixels. The fast pass
// is measured against known colours and against the reference; the last test measures the
// reference against textbookRgb, so that agreeing with it carries weight.
class TestYuvKernel : public QObject {
    Q_OBJECT
private slots:
    void knownColours_data()
    {
        QTest::addColumn<bool>("bt709");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("v");
        QTest::addColumn<quint32>("rgb");
        QTest::newRow("601 white") << false << 235 << 128 << 128 << 0xffffffffu;
        QTest::newRow("601 black") << false << 16 << 128 << 128 << 0xff000000u;
        QTest::newRow("601 red") << false << 81 << 90 << 240 << 0xffff0000u;
        QTest::newRow("601 green") << false << 145 << 54 << 34 << 0xff00ff00u;
        QTest::newRow("601 blue") << false << 41 << 240 << 110 << 0xff0000ffu;
        QTest::newRow("709 red") << true << 63 << 102 << 240 << 0xffff0000u;
        QTest::newRow("709 green") << true << 173 << 42 << 26 << 0xff00ff00u;
        QTest::newRow("709 blue") << true << 32 << 240 << 118 << 0xff0000ffu;
    }
    void knownColours()
    {
        QFETCH(bool, bt709);
        QFETCH(int, y);
        QFETCH(int, u);
        QFETCH(int, v);
        QFETCH(quint32, rgb);
        // Every plane is flat, so scaling 4 x 4 down to 3 x 2 cannot change the colour and only
        // the matrix is under test.
        TestPlanes test(YuvLayout::i420, 4, 4, 0);
        test.planes.matrix = bt709 ? YuvMatrix::bt709 : YuvMatrix::bt601;
        std::fill(test.y.begin(), test.y.end(), quint8(y));
        std::fill(test.u.begin(), test.u.end(), quint8(u));
        std::fill(test.v.begin(), test.v.end(), quint8(v));
        const auto pixels = composeAt(bestKernelLevel(), test.planes, QRectF(0, 0, 4, 4), false, ColorPass {}, {3, 2});
        for (quint32 p : pixels) {
            // Blue, green and red in turn. Whole-number YUV triples only come near the pure
            // colours, hence the tolerance of 2; alpha has to be exact.
            for (int shift : {0, 8, 16})
                QVERIFY2(qAbs(int((p >> shift) & 0xff) - int((rgb >> shift) & 0xff)) <= 2,
                    qPrintable(QString::number(p, 16)));
            QCOMPARE(p >> 24, 0xffu);
        }
    }

    void fastPassMatchesTheReference_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("filterId");
        QTest::addColumn<bool>("nv12");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<bool>("mirror");
        for (KernelLevel level : {KernelLevel::scalar, KernelLevel::sse2, KernelLevel::avx2}) {
            // Levels this machine cannot run add no rows, so the number of rows differs between
            // machines.
            if (!kernelLevelAvailable(level))
                continue;
            for (const CamFilter& filter : camFilters()) {
                for (int variant = 0; variant < 4; ++variant) {
                    // Bit 0 picks the layout and bit 1 the key. Mirroring is on only in variant 3,
                    // that is, for nv12 with the key.
                    const bool nv12 = variant & 1, keyed = variant & 2;
                    QTest::addRow(
                        "L%d %s %s%s", int(level), qPrintable(filter.id), nv12 ? "nv12" : "i420", keyed ? " keyed" : "")
                        << int(level) << filter.id << nv12 << keyed << (variant == 3);
                }
            }
        }
    }
    void fastPassMatchesTheReference()
    {
        QFETCH(int, level);
        QFETCH(QString, filterId);
        QFETCH(bool, nv12);
        QFETCH(bool, keyed);
        QFETCH(bool, mirror);
        // Seeded afresh for each row, so a failing row sees the same pictures when it is run
        // alone.
        std::mt19937 random(77);
        ColorPass pass;
        pass.filter = camFilterOrDefault(filterId).matrix;
        if (keyed)
            pass.key = buildChromaMatrix(120, 0.72);
        // Odd sizes and padded rows; shrunk by 2.6 and 1.4 (cropped as the cover fit
        // does), at its own size, and enlarged.
        struct Case {
            QSize frame;
            QRectF source;
            QSize target;
        };
        // The first source spans columns 3.5 to 97.1, and 93.6 / 36 = 2.6. The last case enlarges
        // by 45 / 20 = 27 / 12 = 2.25 from a fractional origin. No target width is a multiple of
        // eight, so a loop over eight pixels at a time leaves a remainder in each row.
        const Case cases[] = {
            {{101, 57}, QRectF(3.5, 0, 93.6, 57), {36, 22}},
            {{101, 57}, QRectF(0, 0, 101, 57), {71, 41}},
            {{37, 23}, QRectF(0, 0, 37, 23), {37, 23}},
            {{21, 13}, QRectF(0.25, 0.5, 20, 12), {45, 27}},
        };
        for (const Case& c : cases) {
            // The random picture adds byte combinations that convert to colours outside 0 to 255,
            // which the camera-like one seldom reaches.
            for (bool cameraLike : {true, false}) {
                TestPlanes test(nv12 ? YuvLayout::nv12 : YuvLayout::i420, c.frame.width(), c.frame.height(), 11);
                if (cameraLike)
                    test.fillCameraLike(random);
                else
                    test.fillRandom(random);
                const auto actual = composeAt(KernelLevel(level), test.planes, c.source, mirror, pass, c.target);
                // Has to come before firstMismatch, which would report an empty list as a match.
                QVERIFY2(!actual.empty(), "wrote into the padding of the target's rows");
                const auto reference = composeYuvReferenceStraight(
                    test.planes, c.source, mirror, pass, c.target.width(), c.target.height());
                const QString failure = firstMismatch(reference, actual);
                QVERIFY2(failure.isEmpty(),
                    qPrintable(QStringLiteral("%1x%2 to %3x%4: %5")
                                   .arg(c.frame.width())
                                   .arg(c.frame.height())
                                   .arg(c.target.width())
                                   .arg(c.target.height())
                                   .arg(failure)));
            }
        }
    }

    // The green panel keyed out, the grey card kept, at every level.
    void keyOnCameraColours()
    {
        TestPlanes test(YuvLayout::nv12, 64, 36, 0);
        for (int row = 0; row < 36; ++row)
            for (int x = 0; x < 64; ++x)
                test.lumaAt(x, row) = x < 32 ? 145 : 126;  // green panel, then mid grey
        // Chroma is half as wide, so its edge at column 16 falls on the luma edge at column 32 and
        // no pixel mixes green chroma with grey luma.
        for (int row = 0; row < 18; ++row) {
            for (int x = 0; x < 32; ++x) {
                test.chromaAt(0, x, row) = x < 16 ? 54 : 128;
                test.chromaAt(1, x, row) = x < 16 ? 34 : 128;
            }
        }
        // The identity matrix as filter leaves the key as the only thing that changes the picture.
        const ColorPass pass {buildChromaMatrix(120, 0.72), kIdentityMatrix, SourceAlpha::opaque};
        for (KernelLevel level : {KernelLevel::scalar, KernelLevel::sse2, KernelLevel::avx2}) {
            if (!kernelLevelAvailable(level))
                continue;
            const auto pixels = composeAt(level, test.planes, QRectF(0, 0, 64, 36), false, pass, {32, 18});
            // The edge falls on target column 16, so columns 4 and 28 lie well inside their areas,
            // away from pixels that scaling may blend. A pixel keyed out must be zero in its
            // colours too, as they are premultiplied.
            QCOMPARE(pixels[4 * 32 + 4], 0x00000000u);
            QCOMPARE(pixels[4 * 32 + 28] >> 24, 0xffu);
        }
    }

    void mirrorReversesEveryRow()
    {
        std::mt19937 random(3);
        TestPlanes test(YuvLayout::i420, 33, 19, 5);
        test.fillCameraLike(random);
        const QRectF whole(0, 0, 33, 19);
        // Both runs use the same planes and level, so mirroring is the only difference between
        // them.
        const auto plain = composeAt(bestKernelLevel(), test.planes, whole, false, ColorPass {}, {13, 7});
        const auto mirrored = composeAt(bestKernelLevel(), test.planes, whole, true, ColorPass {}, {13, 7});
        // Compared exactly, with no tolerance: column 0 must equal column 12, and column 6 must
        // equal itself. Any difference in sampling position or weight between the two directions
        // would show.
        for (int row = 0; row < 7; ++row)
            for (int x = 0; x < 13; ++x)
                QCOMPARE(mirrored[std::size_t(row * 13 + x)], plain[std::size_t(row * 13 + 12 - x)]);
    }

    // The reference against the plain road: every source pixel converted on its own with
    // the textbook formulas (its chroma sample repeated over its two by two pixels), then
    // the RGB picture shrunk by averaging; compared on a smooth picture in 4 x 4 blocks.
    void referenceAgreesWithConvertingThenScaling_data()
    {
        QTest::addColumn<bool>("bt709");
        QTest::newRow("BT.601") << false;
        QTest::newRow("BT.709") << true;
    }
    void referenceAgreesWithConvertingThenScaling()
    {
        QFETCH(bool, bt709);
        constexpr int kWidth = 240, kHeight = 136, kFactor = 3;
        TestPlanes test(YuvLayout::i420, kWidth, kHeight, 0);
        test.planes.matrix = bt709 ? YuvMatrix::bt709 : YuvMatrix::bt601;
        // A gentle slope that stays within limited range, from 30 up to 30 + 179 + 19 = 228.
        for (int row = 0; row < kHeight; ++row)
            for (int x = 0; x < kWidth; ++x)
                test.lumaAt(x, row) = quint8(30 + 180 * x / kWidth + 20 * row / kHeight);
        // u rises down the rows and v falls along the columns, so swapped planes or axes could not
        // go unnoticed.
        for (int row = 0; row < kHeight / 2; ++row) {
            for (int x = 0; x < kWidth / 2; ++x) {
                test.chromaAt(0, x, row) = quint8(100 + 50 * row / (kHeight / 2));
                test.chromaAt(1, x, row) = quint8(150 - 40 * x / (kWidth / 2));
            }
        }
        // Shrunk by exactly three (the last source row left out), so every target pixel
        // covers three by three source pixels.
        const QSize target(kWidth / kFactor, kHeight / kFactor);
        // 136 / 3 gives 45 target rows, so the source is 45 * 3 = 135 rows high. With the full 136
        // the factor would no longer be whole, and the three by three loops below would average
        // the wrong pixels.
        const QRectF source(0, 0, kWidth, target.height() * kFactor);
        const auto straight
            = composeYuvReferenceStraight(test.planes, source, false, ColorPass {}, target.width(), target.height());
        double largest = 0;
        // Only whole blocks count: 80 columns make 20 of them, and 45 rows make 11, leaving out
        // the last row.
        for (int by = 0; by + 4 <= target.height(); by += 4) {
            for (int bx = 0; bx + 4 <= target.width(); bx += 4) {
                std::array<double, 3> ours {}, plain {};
                for (int ty = by; ty < by + 4; ++ty) {
                    for (int tx = bx; tx < bx + 4; ++tx) {
                        for (int c = 0; c < 3; ++c)
                            ours[std::size_t(c)] += straight[std::size_t(ty * target.width() + tx)][std::size_t(c)];
                        for (int sy = ty * kFactor; sy < (ty + 1) * kFactor; ++sy) {
                            for (int sx = tx * kFactor; sx < (tx + 1) * kFactor; ++sx) {
                                // Halving the position repeats each chroma sample: source columns
                                // 6 and 7 both read sample 3.
                                const auto rgb = textbookRgb(test.lumaAt(sx, sy), test.chromaAt(0, sx / 2, sy / 2),
                                    test.chromaAt(1, sx / 2, sy / 2), bt709);
                                // Each of the nine source pixels adds a ninth, so one target pixel
                                // contributes one average to plain, just as it adds one value to
                                // ours.
                                for (int c = 0; c < 3; ++c)
                                    plain[std::size_t(c)] += rgb[std::size_t(c)] / (kFactor * kFactor);
                            }
                        }
                    }
                }
                // Both sums cover 4 x 4 = 16 target pixels, so dividing by 16 gives the mean
                // difference per pixel. The largest is kept over all blocks and channels, so one
                // bad block is enough to fail.
                for (int c = 0; c < 3; ++c)
                    largest = std::max(largest, std::abs(ours[std::size_t(c)] - plain[std::size_t(c)]) / 16);
            }
        }
        QVERIFY2(largest <= 1.5, qPrintable(QStringLiteral("differs by %1").arg(largest)));
    }
};

QTEST_GUILESS_MAIN(TestYuvKernel)
#include "tst_yuv_kernel.moc"

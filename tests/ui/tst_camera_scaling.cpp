// The camera picture made in one pass from the decoder's planes, for every filter, with and
// without the key, mirrored, both plane layouts, odd frame and box sizes: the same picture
// within one step per channel as the composer makes from the planes converted to RGB first
// (compared over blocks), and at least as close to the camera's own picture as the app's
// picture was when GStreamer's converter scaled the frame to cover the box in BGRx.
#include "core/filters.h"
#include "core/frame_geometry.h"
#include "link/gst/gst_engine.h"
#include "link/gst/receive_branch.h"
#include "ui/studio/camera_composer.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <array>

using namespace vorka;

namespace {

// A camera-like picture that changes slowly in every channel (so a sub-pixel difference in
// where a pixel is sampled changes it by much less than a step), with a greenish lower part
// that the key makes partly transparent.
QImage smoothPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient across(QPointF(0, 0), QPointF(size.width(), 0));
    across.setColorAt(0, QColor(30, 60, 200));
    across.setColorAt(1, QColor(220, 150, 40));
    p.fillRect(picture.rect(), across);
    QLinearGradient down(QPointF(0, 0), QPointF(0, size.height()));
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, QColor(0, 170, 20, 170));
    p.fillRect(picture.rect(), down);
    return picture;
}

using SamplePtr = std::unique_ptr<GstSample, decltype(&gst_sample_unref)>;

SamplePtr convertSample(GstSample* sample, GstCaps* caps)
{
    SamplePtr converted(gst_video_convert_sample(sample, caps, GST_CLOCK_TIME_NONE, nullptr), &gst_sample_unref);
    gst_caps_unref(caps);
    return converted;
}

// The picture as a decoder gives it: 8-bit 4:2:0 planes of the given format.
SamplePtr decodedFrame(QSize size, const char* format)
{
    const QImage picture = smoothPicture(size);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size_t(picture.sizeInBytes()), nullptr);
    gst_buffer_fill(buffer, 0, picture.constBits(), size_t(picture.sizeInBytes()));
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
        size.width(), "height", G_TYPE_INT, size.height(), "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
    // BGRx rows of an odd width are still 4-byte aligned, as QImage's are.
    SamplePtr bgrx(gst_sample_new(buffer, caps, nullptr, nullptr), &gst_sample_unref);
    gst_buffer_unref(buffer);
    gst_caps_unref(caps);
    return convertSample(bgrx.get(), gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, nullptr));
}

// The frame as the receive branch used to hand it over: BGRx, scaled to `size`.
QImage convertedToBgrx(GstSample* decoded, QSize size)
{
    const SamplePtr sample = convertSample(decoded,
        gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, size.width(), "height",
            G_TYPE_INT, size.height(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr));
    if (!sample)
        return QImage();
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    gst_buffer_map(buffer, &map, GST_MAP_READ);
    const QImage image = QImage(map.data, size.width(), size.height(), size.width() * 4, QImage::Format_RGB32).copy();
    gst_buffer_unmap(buffer, &map);
    return image;
}

// GStreamer's converter dithers (an ordered pattern of a step or two), differently at
// each size, so pictures are compared in blocks of 8 x 8 pixels: the largest difference of
// a channel's mean over a block.
double largestBlockDifference(const QImage& a, const QImage& b)
{
    constexpr int kBlock = 8;
    double largest = 0;
    for (int by = 0; by + kBlock <= a.height(); by += kBlock) {
        for (int bx = 0; bx + kBlock <= a.width(); bx += kBlock) {
            std::array<double, 4> sum {};
            for (int y = by; y < by + kBlock; ++y) {
                for (int x = bx; x < bx + kBlock; ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    sum[0] += qRed(p) - qRed(q);
                    sum[1] += qGreen(p) - qGreen(q);
                    sum[2] += qBlue(p) - qBlue(q);
                    sum[3] += qAlpha(p) - qAlpha(q);
                }
            }
            for (double channel : sum)
                largest = std::max(largest, std::abs(channel) / (kBlock * kBlock));
        }
    }
    return largest;
}

}  // namespace

class TestCameraScaling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gst::initialise(); }

    void planesShowAsTheConvertedFrameDid_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("key");
        QTest::addColumn<bool>("mirror");
        int i = 0;
        for (const CamFilter& filter : camFilters()) {
            // Each filter with and without the key, the layouts and sizes taking turns.
            for (const bool key : {false, true}) {
                const bool nv12 = i % 2 == 1;
                const QSize frame = i % 3 == 2 ? QSize(641, 359) : QSize(1280, 720);
                const QSize box = i % 4 == 3 ? QSize(381, 215) : QSize(550, 310);
                QTest::addRow("%s%s, %s %dx%d into %dx%d", qPrintable(filter.id), key ? " keyed" : "",
                    nv12 ? "NV12" : "I420", frame.width(), frame.height(), box.width(), box.height())
                    << frame << QByteArray(nv12 ? "NV12" : "I420") << box << filter.id << key << (i % 5 == 4);
                ++i;
            }
        }
        QTest::newRow("narrow frame: cropped at the sides, mirrored")
            << QSize(1280, 720) << QByteArray("I420") << QSize(301, 261) << QStringLiteral("none") << true << true;
        QTest::newRow("box larger than the frame")
            << QSize(321, 179) << QByteArray("NV12") << QSize(550, 310) << QStringLiteral("vivid") << true << false;
    }
    void planesShowAsTheConvertedFrameDid()
    {
        QFETCH(QSize, frame);
        QFETCH(QByteArray, format);
        QFETCH(QSize, box);
        QFETCH(QString, filter);
        QFETCH(bool, key);
        QFETCH(bool, mirror);
        const SamplePtr decoded = decodedFrame(frame, format.constData());
        QVERIFY(decoded);
        const QImage scaledByTheConverter = convertedToBgrx(decoded.get(), coverScaledSize(frame, box));
        QVERIFY(!scaledByTheConverter.isNull());
        const VideoFrame planes = gst::planarFrame(decoded.get());  // as the receive branch hands it over
        QVERIFY(planes.isPlanar());
        QCOMPARE(planes.size(), frame);

        CameraLook look;
        look.filter = camFilterOrDefault(filter).matrix;
        look.bgRemove = key;
        look.mirror = mirror;
        auto composed = [&look, box](const VideoFrame& input) {
            CameraComposer composer;
            return composer.compose(input, box, 1.0, look).copy();
        };
        const QImage now = composed(planes);
        QCOMPARE(now.size(), box);

        // As the composer made it from RGB pixels: the planes converted at full size, then
        // scaled, keyed and filtered. A step of rounding in the RGB pixels comes out as much
        // as the pass multiplies it: by the filter's largest row, and by twice the key's
        // colour coefficient in alpha.
        double gain = 1;
        for (int row = 0; row < 3; ++row) {
            const double* m = &look.filter[std::size_t(row * 5)];
            gain = std::max(gain, std::abs(m[0]) + std::abs(m[1]) + std::abs(m[2]));
        }
        if (key)
            gain = std::max(gain, 2 * std::abs(buildChromaMatrix(look.chromaHue, look.chromaStrength)[15]));
        const double fromPixels = largestBlockDifference(composed(planes.toImage()), now);
        QVERIFY2(
            fromPixels <= gain, qPrintable(QStringLiteral("differs by %1 (%2 allowed)").arg(fromPixels).arg(gain)));

        // Against the picture itself, at least as faithful as the converter's frame was
        // (GStreamer's integer conversion is itself a few steps off).
        const QImage truth = composed(smoothPicture(frame));
        const double before = largestBlockDifference(truth, composed(scaledByTheConverter));
        const double after = largestBlockDifference(truth, now);
        QVERIFY2(after <= before + 1, qPrintable(QStringLiteral("off by %1, before by %2").arg(after).arg(before)));
    }
};

QTEST_MAIN(TestCameraScaling)
#include "tst_camera_scaling.moc"

// The camera picture from a frame that GStreamer scaled to cover the stage's frame (as the
// receive branch asks for) against the picture from the full-size frame scaled by the
// composer: the same picture within one step per channel (beyond the converter's dither).
#include "core/frame_geometry.h"
#include "link/gst/gst_engine.h"
#include "ui/studio/camera_composer.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <array>

using namespace vorka;

namespace {

constexpr QSize kCamera(1280, 720);

// A camera frame as the decoder gives it: I420 at full size, made from a smooth picture
// (every channel changes slowly, so a sub-pixel difference in where a pixel is sampled
// changes it by much less than a step).
GstSample* decodedFrame()
{
    QImage picture(kCamera, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient across(QPointF(0, 0), QPointF(kCamera.width(), 0));
    across.setColorAt(0, QColor(30, 60, 200));
    across.setColorAt(1, QColor(220, 150, 40));
    p.fillRect(picture.rect(), across);
    QLinearGradient down(QPointF(0, 0), QPointF(0, kCamera.height()));
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, QColor(0, 90, 0, 120));
    p.fillRect(picture.rect(), down);
    p.end();

    GstBuffer* buffer = gst_buffer_new_memdup(picture.constBits(), size_t(picture.sizeInBytes()));
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
        kCamera.width(), "height", G_TYPE_INT, kCamera.height(), "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
    GstSample* bgrx = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_buffer_unref(buffer);
    gst_caps_unref(caps);
    GstCaps* i420 = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", nullptr);
    GstSample* decoded = gst_video_convert_sample(bgrx, i420, GST_CLOCK_TIME_NONE, nullptr);
    gst_caps_unref(i420);
    gst_sample_unref(bgrx);
    return decoded;
}

// The frame converted to BGRx, at its own size or scaled to `size`, as a QImage that owns its pixels.
QImage converted(GstSample* decoded, QSize size)
{
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
        size.width(), "height", G_TYPE_INT, size.height(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    GstSample* sample = gst_video_convert_sample(decoded, caps, GST_CLOCK_TIME_NONE, nullptr);
    gst_caps_unref(caps);
    if (!sample)
        return QImage();
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    gst_buffer_map(buffer, &map, GST_MAP_READ);
    const int stride = GST_ROUND_UP_4(size.width() * 4);
    const QImage image = QImage(map.data, size.width(), size.height(), stride, QImage::Format_RGB32).copy();
    gst_buffer_unmap(buffer, &map);
    gst_sample_unref(sample);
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

    void scaledFrameShowsAsTheFullSizeFrame_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("mirror");
        QTest::newRow("stage frame") << QSize(550, 310) << false;
        QTest::newRow("stage frame, mirrored") << QSize(550, 310) << true;
        QTest::newRow("overlay") << QSize(380, 214) << false;
        QTest::newRow("narrow frame: cropped at the sides") << QSize(300, 260) << false;
    }
    void scaledFrameShowsAsTheFullSizeFrame()
    {
        QFETCH(QSize, box);
        QFETCH(bool, mirror);
        GstSample* decoded = decodedFrame();
        QVERIFY(decoded);
        const QImage full = converted(decoded, kCamera);
        const QSize coverSize = coverScaledSize(kCamera, box);
        const QImage scaled = converted(decoded, coverSize);
        gst_sample_unref(decoded);
        QCOMPARE(scaled.size(), coverSize);

        CameraLook look;
        look.mirror = mirror;
        CameraComposer fromFull, fromScaled;
        const QImage before = fromFull.compose(full, box, 1.0, look).copy();
        const QImage after = fromScaled.compose(scaled, box, 1.0, look);
        QCOMPARE(after.size(), before.size());
        const double difference = largestBlockDifference(before, after);
        QVERIFY2(difference <= 1, qPrintable(QStringLiteral("differs by %1").arg(difference)));
    }
};

QTEST_MAIN(TestCameraScaling)
#include "tst_camera_scaling.moc"

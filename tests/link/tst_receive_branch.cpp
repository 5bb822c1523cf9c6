// The receive branch that webrtcbin's new pads are linked to: built in full when every
// element can be made, and leaving nothing behind when one cannot; a built branch hands
// the decoder's planes over as they are (strides, plane order, odd sizes).
#include "link/gst/gst_engine.h"
#include "link/gst/receive_branch.h"
#include "link/video_renderer.h"

#include <QElapsedTimer>
#include <QTest>

#include <set>

using namespace vorka;

namespace {

// Makes elements through GStreamer's registry, except the one it is told to fail (or to
// replace by another factory), and watches every element it made until it is freed.
class WatchingMaker {
public:
    QByteArray failing;
    QByteArray replacedBy;  // with this factory instead of failing

    gst::ElementMaker maker()
    {
        return [this](const char* factory) -> GstElement* {
            const char* name = factory;
            if (failing == factory) {
                if (replacedBy.isEmpty())
                    return nullptr;
                name = replacedBy.constData();
            }
            GstElement* element = gst_element_factory_make(name, nullptr);
            if (element) {
                alive.insert(element);
                g_object_weak_ref(G_OBJECT(element), &WatchingMaker::freed, this);
            }
            return element;
        };
    }

    std::set<void*> alive;

private:
    static void freed(gpointer self, GObject* element) { static_cast<WatchingMaker*>(self)->alive.erase(element); }
};

// A receive pad as webrtcbin offers it, carrying RTP of the given media and encoding.
GstPad* rtpPad(const char* caps)
{
    GstCaps* parsed = gst_caps_from_string(caps);
    auto* pattern
        = GST_PAD_TEMPLATE(gst_object_ref_sink(gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, parsed)));
    gst_caps_unref(parsed);
    GstPad* pad = gst_pad_new_from_template(pattern, "src");
    gst_object_unref(pattern);
    return GST_PAD(gst_object_ref_sink(pad));
}

// Whether the bin holds an element of this factory.
bool madeBy(GstElement* bin, const QByteArray& factory)
{
    bool found = false;
    GstIterator* elements = gst_bin_iterate_elements(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        GstElementFactory* made = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
        found = found || (made && factory == GST_OBJECT_NAME(made));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return found;
}

}  // namespace

class TestReceiveBranch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gst::initialise(); }
    void nothingStaysBehindAFailedBranch_data();
    void nothingStaysBehindAFailedBranch();
    void decodedPlanesReachTheTrack_data();
    void decodedPlanesReachTheTrack();
};

void TestReceiveBranch::nothingStaysBehindAFailedBranch_data()
{
    QTest::addColumn<QByteArray>("caps");
    QTest::addColumn<QByteArray>("failing");
    QTest::addColumn<QByteArray>("replacedBy");
    QTest::addColumn<int>("elementsInPipeline");  // after the attempt

    const QByteArray vp8 = "application/x-rtp,media=video,encoding-name=VP8,clock-rate=90000,payload=96";
    const QByteArray audio = "application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,payload=111";
    QTest::newRow("all made") << vp8 << QByteArray() << QByteArray() << 5;
    QTest::newRow("no decoder") << vp8 << QByteArray("vp8dec") << QByteArray() << 0;
    QTest::newRow("no converter") << vp8 << QByteArray("videoconvert") << QByteArray() << 0;
    QTest::newRow("no sink") << vp8 << QByteArray("appsink") << QByteArray() << 0;
    // Made, but with no source pad to link on: the link fails.
    QTest::newRow("converter cannot link") << vp8 << QByteArray("videoconvert") << QByteArray("fakesink") << 0;
    QTest::newRow("audio") << audio << QByteArray() << QByteArray() << 1;
    QTest::newRow("audio, no sink") << audio << QByteArray("fakesink") << QByteArray() << 0;
}

void TestReceiveBranch::nothingStaysBehindAFailedBranch()
{
    QFETCH(QByteArray, caps);
    QFETCH(QByteArray, failing);
    QFETCH(QByteArray, replacedBy);
    QFETCH(int, elementsInPipeline);

    WatchingMaker maker;
    maker.failing = failing;
    maker.replacedBy = replacedBy;
    GstElement* pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
    GstPad* pad = rtpPad(caps.constData());
    QString error;
    try {
        const auto track = gst::attachReceiveBranch(pipeline, pad, maker.maker());
        QVERIFY(track);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    QCOMPARE(error.isEmpty(), failing.isEmpty());
    QCOMPARE(int(GST_BIN_NUMCHILDREN(GST_BIN(pipeline))), elementsInPipeline);
    // A failed branch is gone at once, a built one with its pipeline.
    if (!failing.isEmpty())
        QCOMPARE(maker.alive.size(), size_t(0));
    gst_object_unref(pad);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    QCOMPARE(maker.alive.size(), size_t(0));
}

void TestReceiveBranch::decodedPlanesReachTheTrack_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("missing");  // a decoder the branch cannot make
    QTest::addColumn<QByteArray>("decoder");  // the one it uses

    QTest::newRow("VP8, odd size") << QStringLiteral("vp8enc deadline=1 ! rtpvp8pay "
                                                     "! application/x-rtp,media=video,encoding-name=VP8,"
                                                     "clock-rate=90000,payload=96")
                                   << QSize(33, 17) << QByteArray() << QByteArray("vp8dec");
    // As a phone's browser sends it: one slice a frame, SPS and PPS before each keyframe.
    const QString h264
        = QStringLiteral("x264enc tune=zerolatency threads=1 "
                         "! video/x-h264,profile=constrained-baseline "
                         "! rtph264pay config-interval=-1 aggregate-mode=zero-latency "
                         "! application/x-rtp,media=video,encoding-name=H264,clock-rate=90000,payload=102");
    QTest::newRow("H.264") << h264 << QSize(34, 18) << QByteArray() << QByteArray("openh264dec");
    QTest::newRow("H.264 without OpenH264")
        << h264 << QSize(34, 18) << QByteArray("openh264dec") << QByteArray("avdec_h264");
}

// A stream in one flat colour, from an encoder in the same pipeline, through a built branch:
// the track gets the decoder's planes (not a converted picture), and they show the colour
// that was sent.
void TestReceiveBranch::decodedPlanesReachTheTrack()
{
    QFETCH(QString, sender);
    QFETCH(QSize, size);
    QFETCH(QByteArray, missing);
    QFETCH(QByteArray, decoder);

    GstElement* pipeline = gst_parse_launch(
        QStringLiteral("videotestsrc pattern=solid-color foreground-color=0xff2060c0 num-buffers=8 "
                       "! video/x-raw,format=I420,width=%1,height=%2,framerate=30/1 ! %3 ! identity name=pay")
            .arg(size.width())
            .arg(size.height())
            .arg(sender)
            .toUtf8()
            .constData(),
        nullptr);
    QVERIFY(pipeline);
    GstElement* pay = gst_bin_get_by_name(GST_BIN(pipeline), "pay");
    GstPad* pad = gst_element_get_static_pad(pay, "src");
    gst_object_unref(pay);
    WatchingMaker maker;
    maker.failing = missing;
    const auto track = gst::attachReceiveBranch(pipeline, pad, maker.maker());
    gst_object_unref(pad);
    QVERIFY2(madeBy(pipeline, decoder), decoder.constData());
    const auto sink = std::make_shared<FrameSink>();
    track->setVideoSink(sink);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    VideoFrame frame;
    QElapsedTimer waited;
    waited.start();
    while ((frame = sink->take()).isNull() && waited.elapsed() < 10000)
        QTest::qWait(20);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);

    // The frame outlives the pipeline: its buffer stays mapped until the frame goes.
    QVERIFY(!frame.isNull());
    QVERIFY(frame.isPlanar());
    QCOMPARE(frame.size(), size);
    QVERIFY(frame.planes().yStride >= size.width());
    const QImage picture = frame.toImage();
    for (const QPoint at : {QPoint(0, 0), QPoint(16, 8), QPoint(size.width() - 1, size.height() - 1)}) {
        const QRgb pixel = picture.pixel(at);
        QVERIFY2(qAbs(qRed(pixel) - 0x20) <= 8 && qAbs(qGreen(pixel) - 0x60) <= 8 && qAbs(qBlue(pixel) - 0xc0) <= 8,
            qPrintable(QStringLiteral("%1 at %2, %3").arg(pixel, 8, 16).arg(at.x()).arg(at.y())));
    }
}

QTEST_GUILESS_MAIN(TestReceiveBranch)
#include "tst_receive_branch.moc"

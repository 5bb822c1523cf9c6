// From a decoded frame (I420 planes, 1280 x 720) to the camera picture of the stage's
// frame (550 x 309 by default), along one of two paths:
//   converter: what the receive branch did before: GStreamer's videoconvertscale scales
//              the frame to cover the box and converts it to BGRx (an appsrc, the element
//              and an appsink, as in the app), then the composer crops it and runs its
//              colour pass over the RGB pixels;
//   planes:    the composer's one pass over the decoder's planes (conversion, key, filter
//              and scaling fused).
// Wall time on a shared machine says little; count instructions instead, and take the
// difference of two frame counts so that start-up drops out:
//
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null vorka-frame-path-bench --path planes --frames 20
//   (and --frames 120; the "Collected" totals differ by 100 frames)
#include "../camera_picture.h"

#include "core/frame_geometry.h"
#include "link/gst/gst_engine.h"
#include "link/video_frame.h"
#include "ui/studio/camera_composer.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace vorka;

namespace {

// The planes in one buffer with GStreamer's default I420 layout.
GstBuffer* i420Buffer(const VideoFrame& frame, GstVideoInfo& info)
{
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
    GstVideoFrame mapped;
    gst_video_frame_map(&mapped, &info, buffer, GST_MAP_WRITE);
    const YuvPlanes& planes = frame.planes();
    const quint8* sources[3] = {planes.y, planes.u, planes.v};
    const qsizetype strides[3] = {planes.yStride, planes.uStride, planes.vStride};
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = GST_VIDEO_FRAME_COMP_HEIGHT(&mapped, plane);
        const int width = GST_VIDEO_FRAME_COMP_WIDTH(&mapped, plane);
        auto* target = static_cast<quint8*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, plane));
        for (int row = 0; row < rows; ++row)
            std::memcpy(target + row * GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, plane),
                sources[plane] + row * strides[plane], std::size_t(width));
    }
    gst_video_frame_unmap(&mapped);
    return buffer;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption path("path", "converter or planes.", "path", "planes");
    const QCommandLineOption frames("frames", "Frames to make.", "n", "100");
    const QCommandLineOption box("box", "The picture's size.", "WxH", "550x309");
    const QCommandLineOption key("key", "The green key on.");
    const QCommandLineOption filter("filter", "The colour filter.", "id", "none");
    parser.addOptions({path, frames, box, key, filter});
    parser.process(app);
    const QStringList boxParts = parser.value(box).split('x');
    const QSize target(boxParts.value(0).toInt(), boxParts.value(1).toInt());
    const int count = parser.value(frames).toInt();
    const QSize camera(1280, 720);

    CameraLook look;
    look.bgRemove = parser.isSet(key);
    look.filter = camFilterOrDefault(parser.value(filter)).matrix;
    std::vector<VideoFrame> decoded;
    for (int i = 0; i < 8; ++i)
        decoded.push_back(VideoFrame::planarCopy(bench::cameraPicture(camera, i), YuvLayout::i420));
    CameraComposer composer;
    quint64 checksum = 0;

    if (parser.value(path) == QLatin1String("planes")) {
        for (int i = 0; i < count; ++i)
            checksum += composer.compose(decoded[std::size_t(i) % decoded.size()], target, 1.0, look).pixel(100, 100);
    } else {
        gst::initialise();
        GstElement* pipeline = gst_parse_launch(
            "appsrc name=src format=time ! videoconvertscale add-borders=false ! capsfilter name=caps "
            "! appsink name=sink sync=false max-buffers=1",
            nullptr);
        GstVideoInfo info;
        gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, guint(camera.width()), guint(camera.height()));
        GstCaps* input = gst_video_info_to_caps(&info);
        GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
        g_object_set(src, "caps", input, nullptr);
        gst_caps_unref(input);
        const QSize scaled = coverScaledSize(camera, target);  // as the branch asked for
        GstCaps* output
            = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, scaled.width(),
                "height", G_TYPE_INT, scaled.height(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
        GstElement* caps = gst_bin_get_by_name(GST_BIN(pipeline), "caps");
        g_object_set(caps, "caps", output, nullptr);
        gst_caps_unref(output);
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        std::vector<GstBuffer*> buffers;
        for (const VideoFrame& frame : decoded)
            buffers.push_back(i420Buffer(frame, info));
        for (int i = 0; i < count; ++i) {
            GstBuffer* buffer = gst_buffer_copy(buffers[std::size_t(i) % buffers.size()]);  // shares the memory
            GST_BUFFER_PTS(buffer) = GstClockTime(i) * GST_SECOND / 30;
            gst_app_src_push_buffer(GST_APP_SRC(src), buffer);
            GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
            if (!sample)
                break;
            GstMapInfo map;
            gst_buffer_map(gst_sample_get_buffer(sample), &map, GST_MAP_READ);
            const QImage image(map.data, scaled.width(), scaled.height(), scaled.width() * 4, QImage::Format_RGB32);
            checksum += composer.compose(image, target, 1.0, look).pixel(100, 100);
            gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
            gst_sample_unref(sample);
        }
        for (GstBuffer* buffer : buffers)
            gst_buffer_unref(buffer);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(src);
        gst_object_unref(caps);
        gst_object_unref(sink);
        gst_object_unref(pipeline);
    }
    std::printf("%s: %d frames into %dx%d (checksum %llu)\n", qPrintable(parser.value(path)), count, target.width(),
        target.height(), static_cast<unsigned long long>(checksum));
    return 0;
}

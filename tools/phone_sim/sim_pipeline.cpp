/*
 * Assembles a GStreamer launch description for a simulated phone's WebRTC sender, parses it into a
 * pipeline and hands that to the caller. The later steps find elements again by the names written
 * into the text: "camera" and "file" receive their paths, "stamp" carries the probe that draws the
 * capture time, and "pause" and "encoder" serve the pause switch. Those names are therefore a
 * contract between the description strings and the lookups, and must change together. Raw frames
 * run through conversion, stamp, valve and queue before they reach the encoder.
 */
#include "sim_pipeline.h"

#include "link/frame_stamp.h"

#include <gst/video/video.h>

namespace vorka::sim {

namespace {

// Runs for each buffer leaving the "stamp" element and draws the current time into its pixels. A
// frame whose format is unknown or which can't be mapped passes on unstamped, since every path
// returns OK.
GstPadProbeReturn stampFrame(GstPad* pad, GstPadProbeInfo* info, gpointer)
{
    // Making the buffer writable consumes the old reference and may return a copy, so the probe
    // info must be given the result; otherwise the pad would push a buffer it no longer owns.
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    GstVideoInfo video;
    // The short circuit keeps null caps away from the parser, and `known` keeps an unfilled
    // `video` from being read below.
    const bool known = caps && gst_video_info_from_caps(&video, caps);
    if (caps)
        gst_caps_unref(caps);
    GstVideoFrame frame;
    if (!known || !gst_video_frame_map(&frame, &video, buffer, GST_MAP_WRITE))
        return GST_PAD_PROBE_OK;
    // Three separate planes are passed because the caps filter ahead of the stamp fixes the format
    // to I420.
    frame_stamp::drawI420(static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
        GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 1)),
        GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 1), static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 2)),
        GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 2), GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
        frame_stamp::nowMicroseconds());
    gst_video_frame_unmap(&frame);
    return GST_PAD_PROBE_OK;
}

// Maps a source option to launch text by its prefix; an empty result means unknown. The path stays
// out of the text, so "v4l2:/dev/video0" gives just "v4l2src name=camera".
QString sourceDescription(const QString& source)
{
    if (source == QLatin1String("test"))
        return QStringLiteral("videotestsrc is-live=true pattern=ball motion=sweep");
    if (source.startsWith(QLatin1String("v4l2:")))
        return QStringLiteral("v4l2src name=camera");
    if (source.startsWith(QLatin1String("file:")))
        return QStringLiteral("filesrc name=file ! decodebin");
    return {};
}

// Returns encoder, payloader and RTP caps as one piece of launch text, or an empty string for an
// unknown codec. The interval counts frames: 60 at 30 fps is a keyframe at least every two
// seconds.
QString encoderDescription(const QString& codec, int keyframeInterval)
{
    // One encoder thread: with two, libvpx's threads wait on each other so much on a busy
    // two-core machine that 720p30 falls to a few frames per second (90 frames: 14.5 s
    // against 1.6 s with one thread).
    if (codec == QLatin1String("vp8"))
        return QStringLiteral("vp8enc deadline=1 cpu-used=16 lag-in-frames=0 error-resilient=partitions "
                              "keyframe-max-dist=%1 end-usage=cbr target-bitrate=2500000 threads=1 name=encoder "
                              "! rtpvp8pay pt=96 picture-id-mode=15-bit "
                              "! application/x-rtp,media=video,encoding-name=VP8,payload=96")
            .arg(keyframeInterval);
    // x264enc takes its bitrate in kbit/s while vp8enc takes bit/s, so 2500 here equals the
    // 2500000 above.
    if (codec == QLatin1String("h264"))
        // One slice a frame, as phones' encoders send: x264's slice threads cut each frame
        // into several, and the payloader repeats SPS and PPS before each slice of a
        // keyframe, which a decoder that starts a new picture at each SPS cannot decode.
        return QStringLiteral("x264enc tune=zerolatency speed-preset=ultrafast threads=1 key-int-max=%1 bitrate=2500 "
                              "name=encoder ! video/x-h264,profile=constrained-baseline "
                              "! rtph264pay pt=102 config-interval=-1 aggregate-mode=zero-latency "
                              "! application/x-rtp,media=video,encoding-name=H264,payload=102")
            .arg(keyframeInterval);
    return {};
}

}  // namespace

void setSending(GstElement* pipeline, bool on)
{
    // Each lookup returns a new reference, or null if the name is absent, hence the guarded unrefs
    // at the end.
    GstElement* valve = gst_bin_get_by_name(GST_BIN(pipeline), "pause");
    GstElement* encoder = gst_bin_get_by_name(GST_BIN(pipeline), "encoder");
    // The valve opens before the keyframe is requested, so that frames can reach the encoder to
    // answer it.
    if (valve)
        g_object_set(valve, "drop", !on, nullptr);
    // The host's decoder starts again from the first frame sent, as a browser does.
    if (on && encoder)
        gst_element_send_event(encoder, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
    if (valve)
        gst_object_unref(valve);
    if (encoder)
        gst_object_unref(encoder);
}

GstElement* buildSendPipeline(const PipelineOptions& options, QString& error)
{
    const QString source = sourceDescription(options.source);
    const QString encoder = encoderDescription(options.codec, options.keyframeInterval);
    if (source.isEmpty()) {
        error = QStringLiteral("unknown source ") + options.source;
        return nullptr;
    }
    if (encoder.isEmpty()) {
        error = QStringLiteral("unknown codec ") + options.codec;
        return nullptr;
    }
    // The queue gives the encoder its own thread and, when its two buffers are full, holds back
    // the source side.
    QString description
        = QStringLiteral("webrtcbin name=webrtc bundle-policy=max-bundle %1 ! videoconvert ! videoscale ! videorate "
                         "! video/x-raw,format=I420,width=%2,height=%3,framerate=%4/1,pixel-aspect-ratio=1/1 "
                         "! identity name=stamp ! valve name=pause drop=false "
                         "! queue max-size-buffers=2 ! %5 ! webrtc.")
              .arg(source)
              .arg(options.size.width())
              .arg(options.size.height())
              .arg(options.fps)
              .arg(encoder);
    // The tone joins webrtcbin directly, bypassing the valve, so setSending(false) leaves it
    // running.
    if (options.audio)
        description += QStringLiteral(" audiotestsrc is-live=true wave=sine volume=0.05 ! audioconvert ! audioresample "
                                      "! opusenc ! rtpopuspay pt=111 "
                                      "! application/x-rtp,media=audio,encoding-name=OPUS,payload=111 ! webrtc.");
    GError* parseError = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &parseError);
    // Parsing can report an error and still return a partial pipeline, so the error decides and
    // the partial result is released.
    if (parseError) {
        error = QString::fromUtf8(parseError->message);
        g_error_free(parseError);
        if (pipeline)
            gst_object_unref(pipeline);
        return nullptr;
    }
    // Paths go in as properties, never into the pipeline text.
    if (GstElement* camera = gst_bin_get_by_name(GST_BIN(pipeline), "camera")) {
        // Both prefixes, "v4l2:" and "file:", are five characters long, so mid(5) leaves the bare
        // path.
        g_object_set(camera, "device", options.source.mid(5).toUtf8().constData(), nullptr);
        gst_object_unref(camera);
    }
    if (GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline), "file")) {
        g_object_set(file, "location", options.source.mid(5).toUtf8().constData(), nullptr);
        gst_object_unref(file);
    }
    if (options.timestamp) {
        GstElement* stamp = gst_bin_get_by_name(GST_BIN(pipeline), "stamp");
        // At this pad the frame already has its final size and rate, so no later scaling blurs the
        // stamp.
        GstPad* pad = gst_element_get_static_pad(stamp, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, stampFrame, nullptr, nullptr);
        gst_object_unref(pad);
        gst_object_unref(stamp);
    }
    return pipeline;
}

}  // namespace vorka::sim

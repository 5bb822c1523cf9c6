#include "link/gst/receive_branch.h"

#include "link/gst/gst_handles.h"
#include "link/timing_mark.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QSet>
#include <QThreadPool>

#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vorka::gst {

namespace {

GstElement* makeElement(const char* factory)
{
    return gst_element_factory_make(factory, nullptr);
}

// The elements of a branch while it is built, in link order: each joins the bin as soon
// as it is made, so none is ever left floating; all leave the bin again (and are freed)
// unless the branch is finished.
class BranchParts {
public:
    BranchParts(GstElement* pipeline, ElementMaker make)
        : bin_(GST_BIN(pipeline))
        , make_(std::move(make))
    {
    }
    ~BranchParts()
    {
        if (finished_)
            return;
        for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
            gst_element_set_state(*it, GST_STATE_NULL);
            gst_bin_remove(bin_, *it);
        }
    }
    BranchParts(const BranchParts&) = delete;
    BranchParts& operator=(const BranchParts&) = delete;

    // nullptr when the element cannot be made.
    GstElement* tryAdd(const char* factory)
    {
        GstElement* element = make_(factory);
        if (!element)
            return nullptr;
        if (!gst_bin_add(bin_, element))  // a refused fresh element is freed by the bin
            throw std::runtime_error(std::string("Cannot add to the receive path: ") + factory);
        elements_.push_back(element);
        return element;
    }
    GstElement* add(const char* factory)
    {
        if (GstElement* element = tryAdd(factory))
            return element;
        throw std::runtime_error(std::string("GStreamer element missing: ") + factory);
    }
    const std::vector<GstElement*>& elements() const { return elements_; }
    void finish() { finished_ = true; }

private:
    GstBin* bin_;
    const ElementMaker make_;
    std::vector<GstElement*> elements_;
    bool finished_ = false;
};

// What the probes and the appsink of a video branch share; each holds a reference.
struct VideoBranch {
    explicit VideoBranch(std::shared_ptr<rtc::BasicTrack> track)
        : track(std::move(track))
    {
    }

    const std::shared_ptr<rtc::BasicTrack> track;
    // The depayloader's and decoder's streaming thread.
    bool skipping = false;
    int skippedSinceKeyRequest = 0;
    // Whether the first packet, picture and decoded frame were marked on the timing log.
    bool packetSeen = false;
    bool pictureSeen = false;
    bool frameSeen = false;
};
using BranchRef = std::shared_ptr<VideoBranch>;

void releaseBranchRef(gpointer data)
{
    delete static_cast<BranchRef*>(data);
}

BranchRef& branchOf(gpointer data)
{
    return *static_cast<BranchRef*>(data);
}

bool nobodyShows(QSize displayBox)
{
    return displayBox.isValid() && displayBox.isEmpty();
}

// Ask the phone for a keyframe again after this many skipped frames, in case a request got lost.
constexpr int kFramesPerKeyRequest = 30;

// On the depayloader's input: while nobody shows the frames, the stream's packets go no
// further (no depayloading, parsing or decoding).
GstPadProbeReturn receiveOnlyWhatIsShown(GstPad*, GstPadProbeInfo*, gpointer data)
{
    VideoBranch& branch = *branchOf(data);
    if (!std::exchange(branch.packetSeen, true))
        markTiming("first-packet");
    if (!nobodyShows(branch.track->displayBox()))
        return GST_PAD_PROBE_OK;
    branch.skipping = true;
    branch.skippedSinceKeyRequest = 0;
    return GST_PAD_PROBE_DROP;
}

// On the decoder's input (the same streaming thread): once someone shows the frames again,
// frames are skipped up to the next keyframe, which is asked for at once.
GstPadProbeReturn decodeFromAKeyframe(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    VideoBranch& branch = *branchOf(data);
    if (!std::exchange(branch.pictureSeen, true))
        markTiming("first-picture");  // the first whole picture out of the depayloader
    if (!branch.skipping)
        return GST_PAD_PROBE_OK;
    if (!GST_BUFFER_FLAG_IS_SET(GST_PAD_PROBE_INFO_BUFFER(info), GST_BUFFER_FLAG_DELTA_UNIT)) {
        branch.skipping = false;
        return GST_PAD_PROBE_OK;
    }
    if (branch.skippedSinceKeyRequest++ % kFramesPerKeyRequest == 0)
        gst_pad_push_event(pad, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
    return GST_PAD_PROBE_DROP;
}

// The planes as the views' kernel takes them; false for any other layout.
bool describePlanes(const GstVideoFrame& frame, YuvPlanes& planes)
{
    const GstVideoInfo& info = frame.info;
    switch (GST_VIDEO_INFO_FORMAT(&info)) {
    case GST_VIDEO_FORMAT_I420:
        planes.layout = YuvLayout::i420;
        planes.v = static_cast<const quint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 2));
        planes.vStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 2);
        break;
    case GST_VIDEO_FORMAT_NV12:
        planes.layout = YuvLayout::nv12;
        break;
    default:
        return false;
    }
    planes.width = GST_VIDEO_INFO_WIDTH(&info);
    planes.height = GST_VIDEO_INFO_HEIGHT(&info);
    planes.y = static_cast<const quint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    planes.yStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    planes.u = static_cast<const quint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 1));
    planes.uStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 1);
    // BT.2020 has no matrix of its own in the kernel; BT.709 is the nearer of the two.
    const GstVideoColorimetry& colour = info.colorimetry;
    planes.matrix = colour.matrix == GST_VIDEO_COLOR_MATRIX_BT709 || colour.matrix == GST_VIDEO_COLOR_MATRIX_BT2020
        ? YuvMatrix::bt709
        : YuvMatrix::bt601;
    planes.range = colour.range == GST_VIDEO_COLOR_RANGE_0_255 ? YuvRange::full : YuvRange::limited;
    return true;
}

// A decoded frame kept mapped (and its buffer referenced) until the last view lets go of it.
struct MappedFrame {
    MappedFrame() = default;
    MappedFrame(const MappedFrame&) = delete;
    MappedFrame& operator=(const MappedFrame&) = delete;
    ~MappedFrame()
    {
        if (mapped)
            gst_video_frame_unmap(&frame);
    }

    GstVideoFrame frame {};
    bool mapped = false;
};

GstFlowReturn onNewSample(GstAppSink* sink, gpointer userData)
{
    VideoBranch& branch = *branchOf(userData);
    const auto& track = branch.track;
    SamplePtr sample = SamplePtr::adopt(gst_app_sink_pull_sample(sink));
    if (!sample)
        return GST_FLOW_EOS;
    if (!std::exchange(branch.frameSeen, true))
        markTiming("first-decoded");
    if (!track->enabled())
        return GST_FLOW_OK;
    VideoFrame frame = planarFrame(sample.get());
    if (!frame.isNull())
        track->pushFrame(frame);
    return GST_FLOW_OK;
}

void addProbe(GstElement* element, GstPadProbeCallback callback, const BranchRef& branch)
{
    PadPtr pad = PadPtr::adopt(gst_element_get_static_pad(element, "sink"));
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, callback, new BranchRef(branch), releaseBranchRef);
}

// Depayloader and decoder of the phone's video; returns the decoder.
GstElement* addVideoDecoding(BranchParts& parts, const QString& encoding)
{
    const VideoCodecElements codec = videoCodecElements(encoding);
    if (codec.unpacking.empty())
        throw std::runtime_error("No decoder for " + encoding.toStdString());
    GstElement* depay = parts.add(codec.unpacking.front());
    for (size_t i = 1; i < codec.unpacking.size(); ++i)
        parts.add(codec.unpacking[i]);
    const std::vector<const char*>& decoders = codec.decoders;
    GstElement* decoder = nullptr;
    for (const char* factory : decoders) {
        if ((decoder = parts.tryAdd(factory))) {
            if (qstrcmp(factory, "avdec_h264") == 0)
                // One thread: frame threads hold back a frame per thread, and slice threads
                // have nothing to share out for a phone's encoder that sends one slice a
                // frame; their hand-offs cost more than they save (900 frames of 720p from
                // a sliced encoder: 0.61 s of CPU on one thread against 0.80 s).
                g_object_set(decoder, "max-threads", 1, nullptr);
            break;
        }
    }
    if (!decoder)
        throw std::runtime_error(std::string("GStreamer element missing: ") + decoders.front());
    // After loss: drop the broken frames and ask the phone for a keyframe at once.
    g_object_set(depay, "wait-for-keyframe", TRUE, "request-keyframe", TRUE, nullptr);
    return decoder;
}

// The media line's id: the transceiver's mid when the pad has one, else the pad's name.
QString trackId(GstPad* pad)
{
    QString id = QString::fromUtf8(GST_PAD_NAME(pad));
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(pad), "transceiver"))
        return id;
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_object_get(pad, "transceiver", &transceiver, nullptr);
    if (transceiver) {
        gchar* mid = nullptr;
        g_object_get(transceiver, "mid", &mid, nullptr);
        if (mid)
            id = QString::fromUtf8(mid);
        g_free(mid);
        gst_object_unref(transceiver);
    }
    return id;
}

}  // namespace

VideoFrame planarFrame(GstSample* sample)
{
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
        return {};
    auto mapped = std::make_shared<MappedFrame>();
    // The mapped frame holds its own reference to the buffer, so the sample may go.
    mapped->mapped = gst_video_frame_map(&mapped->frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ);
    YuvPlanes planes;
    if (!mapped->mapped || !describePlanes(mapped->frame, planes))
        return {};
    return VideoFrame(planes, std::move(mapped));
}

VideoCodecElements videoCodecElements(const QString& encoding)
{
    if (encoding == QLatin1String("VP8"))
        return {{"rtpvp8depay"}, {"vp8dec"}};
    if (encoding == QLatin1String("VP9"))
        return {{"rtpvp9depay"}, {"vp9dec"}};
    // OpenH264 first: its plugin and library are about 1 MB, where gst-libav maps about 40
    // (it registers every codec of libavcodec and links libavfilter with what that links),
    // for up to a third more CPU a frame. gst-libav stays for where OpenH264 is not installed.
    if (encoding == QLatin1String("H264"))
        return {{"rtph264depay", "h264parse"}, {"openh264dec", "avdec_h264"}};
    return {};
}

void preloadDecoder(const QString& encoding)
{
    static std::mutex mutex;
    static QSet<QString> started;
    {
        const std::lock_guard lock(mutex);
        if (started.contains(encoding))
            return;
        started.insert(encoding);
    }
    QThreadPool::globalInstance()->start([encoding] {
        for (const char* factory : videoCodecElements(encoding).decoders)
            if (GstElement* element = gst_element_factory_make(factory, nullptr)) {
                gst_object_unref(gst_object_ref_sink(element));
                return;
            }
    });
}

std::shared_ptr<rtc::BasicTrack> attachReceiveBranch(GstElement* pipeline, GstPad* pad, const ElementMaker& make)
{
    CapsPtr caps = CapsPtr::adopt(gst_pad_get_current_caps(pad));
    if (!caps)
        caps = CapsPtr::adopt(gst_pad_query_caps(pad, nullptr));
    const GstStructure* structure
        = caps && gst_caps_get_size(caps.get()) > 0 ? gst_caps_get_structure(caps.get(), 0) : nullptr;
    const QString media = structure ? QString::fromUtf8(gst_structure_get_string(structure, "media")) : QString();
    const QString encoding
        = structure ? QString::fromUtf8(gst_structure_get_string(structure, "encoding-name")).toUpper() : QString();
    const QString id = trackId(pad);

    BranchParts parts(pipeline, make ? make : ElementMaker(makeElement));
    std::shared_ptr<rtc::BasicTrack> track;
    if (media == QLatin1String("video")) {
        track = std::make_shared<rtc::BasicTrack>(id, QStringLiteral("video"));
        GstElement* decoder = addVideoDecoding(parts, encoding);
        GstElement* queue = parts.add("queue");
        // Keep at most two decoded frames; when the UI falls behind, the older go.
        g_object_set(queue, "max-size-buffers", 2u, "max-size-bytes", 0u, "max-size-time", guint64(0), nullptr);
        gst_util_set_object_arg(G_OBJECT(queue), "leaky", "downstream");
        // Phones' decoders give I420 (or NV12), which passes through untouched; only a
        // decoder that gives another layout (10-bit, 4:4:4) has its frames converted.
        parts.add("videoconvert");
        GstElement* sink = parts.add("appsink");
        CapsPtr planar = CapsPtr::adopt(gst_caps_from_string("video/x-raw,format=(string){I420,NV12}"));
        g_object_set(sink, "caps", planar.get(), "sync", FALSE, "max-buffers", 1u, "drop", TRUE, "emit-signals", FALSE,
            "async", FALSE, nullptr);
        const auto branch = std::make_shared<VideoBranch>(track);
        addProbe(parts.elements().front(), receiveOnlyWhatIsShown, branch);
        addProbe(decoder, decodeFromAKeyframe, branch);
        GstAppSinkCallbacks callbacks {};
        callbacks.new_sample = onNewSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new BranchRef(branch), releaseBranchRef);
    } else {
        track = std::make_shared<rtc::BasicTrack>(id, media.isEmpty() ? QStringLiteral("audio") : media);
        track->setEnabled(false);
        GstElement* sink = parts.add("fakesink");
        g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    }

    const std::vector<GstElement*>& chain = parts.elements();
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        if (!gst_element_link(chain[i], chain[i + 1]))
            throw std::runtime_error("Cannot build the receive path for " + encoding.toStdString());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        gst_element_sync_state_with_parent(*it);
    PadPtr sinkPad = PadPtr::adopt(gst_element_get_static_pad(chain.front(), "sink"));
    if (gst_pad_link(pad, sinkPad.get()) != GST_PAD_LINK_OK)
        throw std::runtime_error("Cannot link the received " + media.toStdString() + " stream");
    parts.finish();
    // The stream may have begun between keyframes: ask for one now (a PLI to the phone)
    // instead of waiting for the phone's next scheduled keyframe.
    if (media == QLatin1String("video")) {
        markTiming("video-pad");
        gst_pad_push_event(sinkPad.get(), gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
    }
    return track;
}

}  // namespace vorka::gst

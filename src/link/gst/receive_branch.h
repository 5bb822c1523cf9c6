#pragma once

#include "link/rtc/media_stream.h"
#include "link/video_frame.h"

#include <gst/gst.h>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vorka::gst {

// Streaming thread (webrtcbin's pad-added). Links a new receive pad of webrtcbin to
// its branch inside `pipeline` and returns the track it feeds:
// video: depayloader (fed only while someone shows the frames; waits for and requests
// keyframes after loss), decoder (from a keyframe on), a small leaky queue, a converter
// that only acts for decoders that give neither I420 nor NV12, and an appsink that hands
// the decoder's planes, still mapped, to the track (the views convert and scale them);
// audio: a fakesink (the phone's sound is never decoded). Throws std::runtime_error;
// nothing of a branch that fails stays behind. `make` makes an element by factory name
// (nullptr when it cannot); empty means GStreamer's registry.
using ElementMaker = std::function<GstElement*(const char* factory)>;
std::shared_ptr<rtc::BasicTrack> attachReceiveBranch(GstElement* pipeline, GstPad* pad, const ElementMaker& make = {});

// A decoded sample's planes, mapped (its buffer held) until the last copy of the frame is
// gone; a null frame for any layout but I420 and NV12. Any thread.
VideoFrame planarFrame(GstSample* sample);

// The elements that turn a video encoding's RTP (its RTP encoding name) into frames; both
// lists empty for an encoding the host does not decode.
struct VideoCodecElements {
    std::vector<const char*> unpacking;  // depayloader first, then any parser
    std::vector<const char*> decoders;   // best first
};
VideoCodecElements videoCodecElements(const QString& encoding);

// Loads the decoder of this encoding (RTP encoding name) on a pool thread, once per
// process, so that the branch made when the stream starts does not wait for its plugin.
// Any thread.
void preloadDecoder(const QString& encoding);

}  // namespace vorka::gst

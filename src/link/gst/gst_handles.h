#pragma once

#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <QByteArray>

#include <memory>
#include <utility>

namespace vorka::gst {

// Owning handles for GStreamer and GLib objects: each releases its object once, in
// its destructor. adopt() takes over a reference the caller already holds.
template <typename T, void (*Release)(T*)> class Handle {
public:
    Handle() = default;
    static Handle adopt(T* raw)
    {
        Handle handle;
        handle.raw_ = raw;
        return handle;
    }
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept
        : raw_(std::exchange(other.raw_, nullptr))
    {
    }
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            reset();
            raw_ = std::exchange(other.raw_, nullptr);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    T* get() const { return raw_; }
    T* release() { return std::exchange(raw_, nullptr); }
    explicit operator bool() const { return raw_ != nullptr; }
    void reset()
    {
        if (raw_)
            Release(std::exchange(raw_, nullptr));
    }

private:
    T* raw_ = nullptr;
};

namespace detail {
inline void unrefObject(GstObject* object)
{
    gst_object_unref(object);
}
inline void unrefElement(GstElement* element)
{
    gst_object_unref(element);
}
inline void unrefPad(GstPad* pad)
{
    gst_object_unref(pad);
}
inline void unrefBus(GstBus* bus)
{
    gst_object_unref(bus);
}
inline void unrefCaps(GstCaps* caps)
{
    gst_caps_unref(caps);
}
inline void unrefSample(GstSample* sample)
{
    gst_sample_unref(sample);
}
inline void unrefPromise(GstPromise* promise)
{
    gst_promise_unref(promise);
}
inline void freeStructure(GstStructure* structure)
{
    gst_structure_free(structure);
}
inline void freeSdp(GstSDPMessage* message)
{
    gst_sdp_message_free(message);
}
inline void freeDescription(GstWebRTCSessionDescription* description)
{
    gst_webrtc_session_description_free(description);
}
inline void freeText(gchar* text)
{
    g_free(text);
}
inline void freeError(GError* error)
{
    g_error_free(error);
}
inline void unrefTransceiver(GstWebRTCRTPTransceiver* transceiver)
{
    gst_object_unref(transceiver);
}
}  // namespace detail

using ElementPtr = Handle<GstElement, detail::unrefElement>;
using PadPtr = Handle<GstPad, detail::unrefPad>;
using BusPtr = Handle<GstBus, detail::unrefBus>;
using CapsPtr = Handle<GstCaps, detail::unrefCaps>;
using SamplePtr = Handle<GstSample, detail::unrefSample>;
using PromisePtr = Handle<GstPromise, detail::unrefPromise>;
using StructurePtr = Handle<GstStructure, detail::freeStructure>;
using SdpMessagePtr = Handle<GstSDPMessage, detail::freeSdp>;
using DescriptionPtr = Handle<GstWebRTCSessionDescription, detail::freeDescription>;
using TextPtr = Handle<gchar, detail::freeText>;
using ErrorPtr = Handle<GError, detail::freeError>;
using TransceiverPtr = Handle<GstWebRTCRTPTransceiver, detail::unrefTransceiver>;

// Parses SDP text; empty when the text is not SDP.
inline SdpMessagePtr parseSdp(const QByteArray& text)
{
    if (text.trimmed().isEmpty())
        return {};
    GstSDPMessage* message = nullptr;
    if (gst_sdp_message_new_from_text(text.constData(), &message) != GST_SDP_OK || !message) {
        if (message)
            gst_sdp_message_free(message);
        return {};
    }
    return SdpMessagePtr::adopt(message);
}

}  // namespace vorka::gst

// X11: the server tells a window how much of it is visible (VisibilityNotify, once the
// window asks for it) and the window manager marks a window it keeps out of sight
// (minimised, on another desktop) with _NET_WM_STATE_HIDDEN. Qt's own plugin ignores both.
// Under a compositing manager every window counts as unobscured: the server cannot tell what
// the compositor shows, so a covered window is then only seen as covered when minimised.
#include "host/window_sight.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace vorka {

namespace {

template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

class X11Occlusion : public WindowOcclusion, public QAbstractNativeEventFilter {
public:
    X11Occlusion(xcb_connection_t* connection, xcb_window_t window)
        : connection_(connection)
        , window_(window)
        , netWmState_(internAtom(connection, "_NET_WM_STATE"))
        , netWmStateHidden_(internAtom(connection, "_NET_WM_STATE_HIDDEN"))
    {
        // Added to what Qt asked for: an event mask replaces the client's earlier one.
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr),
            &std::free);
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_VISIBILITY_CHANGE
            | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, window_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        hidden_ = readHidden();
        qApp->installNativeEventFilter(this);
    }
    ~X11Occlusion() override { qApp->removeNativeEventFilter(this); }

    bool covered() const override { return obscured_ || hidden_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_VISIBILITY_NOTIFY: {
            const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
            if (visibility->window == window_)
                set(obscured_, visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (property->window == window_ && property->atom == netWmState_)
                set(hidden_, readHidden());
            break;
        }
        default:
            break;
        }
        return false;  // Qt handles every event as before
    }

private:
    void set(bool& flag, bool value)
    {
        if (flag == value)
            return;
        flag = value;
        emit changed();
    }

    bool readHidden() const
    {
        if (netWmState_ == XCB_ATOM_NONE || netWmStateHidden_ == XCB_ATOM_NONE)
            return false;
        const XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window_, netWmState_, XCB_ATOM_ATOM, 0, 64), nullptr),
            &std::free);
        if (!reply || reply->format != 32)
            return false;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i)
            if (atoms[i] == netWmStateHidden_)
                return true;
        return false;
    }

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_atom_t netWmState_;
    xcb_atom_t netWmStateHidden_;
    bool obscured_ = false;
    bool hidden_ = false;
};

}  // namespace

std::unique_ptr<WindowOcclusion> makeWindowOcclusion(QWindow* window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Other platforms of Qt on Linux (offscreen, Wayland) tell nothing more than Qt does.
    if (!connection || !window)
        return nullptr;
    return std::make_unique<X11Occlusion>(connection, xcb_window_t(window->winId()));
}

}  // namespace vorka

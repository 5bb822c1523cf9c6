// X11: flags change in place on the mapped window (the window manager honours the
// Motif decoration hints and _NET_WM_STATE_ABOVE), and see-through pixels need an ARGB
// visual, which only helps while a compositing manager runs.
#include "host/window_control_platform.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace vorka::window_platform {

namespace {

// A compositing manager owns the selection _NET_WM_CM_S<screen>.
bool compositorRunning()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const QByteArray name = "_NET_WM_CM_S0";
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

}  // namespace

void prepareTopLevel(QWidget& window)
{
    // The visual is chosen when the native window is made; an ARGB one is taken only
    // when something will show the desktop through it.
    if (compositorRunning())
        window.setAttribute(Qt::WA_TranslucentBackground);
}

bool canBeTransparent(const QWidget& window)
{
    return window.testAttribute(Qt::WA_TranslucentBackground) && compositorRunning();
}

void setShadow(QWidget&, bool)
{
    // Shadows belong to the compositor on X11; there is nothing to ask for.
}

void afterFlagsChanged(QWidget&) { }

}  // namespace vorka::window_platform

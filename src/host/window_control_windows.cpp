// Windows: Qt changes the styles in place; a borderless window also keeps its taskbar
// entry (WS_EX_APPWINDOW) and has its DWM shadow switched explicitly.
#include "host/window_control_platform.h"

#include <QWidget>

#include <windows.h>
// After windows.h, which it needs.
#include <dwmapi.h>

namespace vorka::window_platform {

namespace {

HWND handleOf(const QWidget& window)
{
    return reinterpret_cast<HWND>(window.winId());
}

}  // namespace

void prepareTopLevel(QWidget& window)
{
    // DWM composes every window: the transparent overlay needs only a per-pixel alpha surface.
    window.setAttribute(Qt::WA_TranslucentBackground);
}

bool canBeTransparent(const QWidget& window)
{
    return window.testAttribute(Qt::WA_TranslucentBackground);
}

void setShadow(QWidget& window, bool on)
{
    const DWMNCRENDERINGPOLICY policy = on ? DWMNCRP_ENABLED : DWMNCRP_DISABLED;
    DwmSetWindowAttribute(handleOf(window), DWMWA_NCRENDERING_POLICY, &policy, sizeof(policy));
    const MARGINS margins = on ? MARGINS {1, 1, 1, 1} : MARGINS {0, 0, 0, 0};
    DwmExtendFrameIntoClientArea(handleOf(window), &margins);
}

void afterFlagsChanged(QWidget& window)
{
    const HWND hwnd = handleOf(window);
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle | WS_EX_APPWINDOW);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace vorka::window_platform

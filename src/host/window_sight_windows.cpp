// Windows: nothing tells a window that others cover it, or that DWM keeps it out of sight
// (cloaked: on another virtual desktop, or suspended), so the state is read twice a second:
// the window is iconic or cloaked, or the visible windows above it in the z-order cover its
// rectangle together. Layered windows above it may be see-through and do not count.
#include "host/window_sight.h"

#include <QTimer>

#include <windows.h>
// After windows.h, which it needs.
#include <dwmapi.h>

namespace vorka {

namespace {

constexpr int kLookEveryMs = 500;

bool cloaked(HWND window)
{
    DWORD cloak = 0;
    return SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloak, sizeof(cloak))) && cloak != 0;
}

// The rectangle DWM shows (without the invisible resize borders), else the window's own.
RECT shownRect(HWND window)
{
    RECT rect {};
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &rect, sizeof(rect))))
        GetWindowRect(window, &rect);
    return rect;
}

bool coveredFromAbove(HWND window)
{
    const RECT own = shownRect(window);
    HRGN uncovered = CreateRectRgnIndirect(&own);
    bool covered = false;
    for (HWND above = GetWindow(window, GW_HWNDPREV); above && !covered; above = GetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above) || IsIconic(above) || cloaked(above)
            || (GetWindowLongPtrW(above, GWL_EXSTYLE) & WS_EX_LAYERED))
            continue;
        const RECT rect = shownRect(above);
        HRGN cover = CreateRectRgnIndirect(&rect);
        covered = CombineRgn(uncovered, uncovered, cover, RGN_DIFF) == NULLREGION;
        DeleteObject(cover);
    }
    DeleteObject(uncovered);
    return covered;
}

class DwmOcclusion : public WindowOcclusion {
public:
    explicit DwmOcclusion(HWND window)
        : window_(window)
    {
        timer_.setInterval(kLookEveryMs);
        connect(&timer_, &QTimer::timeout, this, &DwmOcclusion::look);
        timer_.start();
        look();
    }

    bool covered() const override { return covered_; }

private:
    void look()
    {
        const bool covered = IsIconic(window_) || cloaked(window_) || coveredFromAbove(window_);
        if (covered == covered_)
            return;
        covered_ = covered;
        emit changed();
    }

    HWND window_;
    QTimer timer_;
    bool covered_ = false;
};

}  // namespace

std::unique_ptr<WindowOcclusion> makeWindowOcclusion(QWindow* window)
{
    if (!window)
        return nullptr;
    return std::make_unique<DwmOcclusion>(reinterpret_cast<HWND>(window->winId()));
}

}  // namespace vorka

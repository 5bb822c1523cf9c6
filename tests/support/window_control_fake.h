#pragma once

#include "host/window_control.h"

#include <QStringList>

namespace vorka {

// A window control without a window, for tests: it keeps the state the calls set, logs
// every call by name, and can make each call take a while (to show interleaving) or make
// the bounds unreadable. UI thread only.
class FakeWindowControl : public WindowControl {
public:
    struct Window {
        WindowBounds bounds {QPoint(120, 120), QSize(1360, 820)};
        bool titleBarHidden = false;
        bool alwaysOnTop = false;
        bool resizable = true;
        QSize minimumSize {960, 620};
        QRgb background = 0xFF070710;
        bool shadow = true;
        bool focused = false;
    };

    // Every call awaits this long before it takes effect (0: the next event loop turn).
    int callDelayMs = 0;
    bool boundsReadable = true;
    bool dragSupported = true;
    Window window;
    QStringList calls;  // "titleBarHidden true", "size 380x214", ...
    int dragStarts = 0;

    QCoro::Task<WindowBounds> bounds() override;
    QCoro::Task<> setTitleBarHidden(bool hidden) override;
    QCoro::Task<> setAlwaysOnTop(bool on) override;
    QCoro::Task<> setResizable(bool on) override;
    QCoro::Task<> setMinimumSize(QSize size) override;
    QCoro::Task<> setBackgroundColor(QRgb argb) override;
    QCoro::Task<> setShadow(bool on) override;
    QCoro::Task<> setSize(QSize size, bool animated) override;
    QCoro::Task<> setPosition(QPoint position, bool animated) override;
    QCoro::Task<> focus() override;
    bool startDragMove() override;

private:
    QCoro::Task<> take(const QString& call);
};

}  // namespace vorka

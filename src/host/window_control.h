#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <QWidget>

namespace vorka {

// What the window looks like when it first appears.
struct WindowOptions {
    QSize size {1360, 820};
    QSize minimumSize {960, 620};
    QColor background {QColor::fromRgba(0xFF070710)};
    QString title {QStringLiteral("VORKA")};
};

// Where the window is: the top-left corner of its frame and the size of its content,
// in logical pixels.
struct WindowBounds {
    QPoint position;
    QSize size;
    bool operator==(const WindowBounds&) const = default;
};

// Desktop window control of the one top-level window. Every operation is called on the
// UI thread and completes (on the UI thread) once the platform has been told; a failure
// is thrown from the await. Callers that must not interleave sequences of calls (the
// overlay switch) chain them themselves.
class WindowControl {
public:
    virtual ~WindowControl() = default;

    // Throws when the window cannot be read (it is gone or not created yet).
    virtual QCoro::Task<WindowBounds> bounds() = 0;
    // Hidden: no title bar and no window buttons; normal: the system's frame.
    virtual QCoro::Task<> setTitleBarHidden(bool hidden) = 0;
    virtual QCoro::Task<> setAlwaysOnTop(bool on) = 0;
    virtual QCoro::Task<> setResizable(bool on) = 0;
    virtual QCoro::Task<> setMinimumSize(QSize size) = 0;
    // ARGB; an alpha below 255 shows the desktop through where the platform can.
    virtual QCoro::Task<> setBackgroundColor(QRgb argb) = 0;
    virtual QCoro::Task<> setShadow(bool on) = 0;
    // Animated: the window glides there and the await ends when it has arrived.
    virtual QCoro::Task<> setSize(QSize size, bool animated) = 0;
    virtual QCoro::Task<> setPosition(QPoint position, bool animated) = 0;
    virtual QCoro::Task<> focus() = 0;
    // Called from a mouse press: the window follows the pressed pointer until release.
    // False when the platform cannot move it; the caller then moves it itself.
    virtual bool startDragMove() = 0;
};

// The Qt form, shared by the desktop platforms; what differs per platform lives in
// window_control_linux.cpp and window_control_windows.cpp.
class QtWindowControl : public WindowControl {
public:
    static constexpr int kAnimationMs = 220;

    // animationMs: how long the animated size and position changes take (0: at once).
    explicit QtWindowControl(QWidget* window = nullptr, int animationMs = kAnimationMs);
    // The window to drive, when it is made after its control.
    void setWindow(QWidget* window) { window_ = window; }

    // Sizes, centres (on the display under the pointer, else the primary one), sets the
    // minimum size, background and title, then shows the window normal and focused.
    void prepareAndShow(const WindowOptions& options);
    // Where a window of this size goes: centred in the work area, kept inside it.
    static QRect centredGeometry(QSize size, QRect workArea);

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
    QWidget& window();
    void setFlag(Qt::WindowType flag, bool on);

    QPointer<QWidget> window_;
    int animationMs_;
};

}  // namespace vorka

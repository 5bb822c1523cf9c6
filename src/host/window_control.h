#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace vorka {

// What the window looks like when it first appears.
struct WindowOptions {
    QSize size {1360, 820};
    QSize minimumSize {960, 620};
    QColor background {QColor::fromRgba(0xFF070710)};
    QString title {QStringLiteral("VORKA")};
};

// Desktop window control: preparing the top-level window before it is first shown.
// UI thread only.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    // Sizes, centres (on the display under the pointer, else the primary one), sets the
    // minimum size, background and title, then shows the window normal and focused.
    virtual void prepareAndShow(QWidget& window, const WindowOptions& options) = 0;
};

// The Qt implementation, the same on every desktop platform.
class QtWindowControl : public WindowControl {
public:
    void prepareAndShow(QWidget& window, const WindowOptions& options) override;
    // Where a window of this size goes: centred in the work area, kept inside it.
    static QRect centredGeometry(QSize size, QRect workArea);
};

}  // namespace vorka

#pragma once

#include <QObject>

class QApplication;
class QWidget;

namespace vorka {

// Keeps the wheel for scrolling: a drop-down, a slider or a spin box inside a scrolling
// area takes the wheel only while it has the keyboard focus; otherwise the wheel scrolls
// the area, as if the control were not under the pointer. Installed once on the
// application, it covers every such control, present and future.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    static void install(QApplication& app);

    // A control whose value the wheel changes (and that the guard therefore watches).
    static bool takesWheelForValue(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

}  // namespace vorka

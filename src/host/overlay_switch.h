#pragma once

#include "core/turn_queue.h"
#include "host/window_control.h"

#include <QObject>

#include <memory>

namespace vorka {

// Turns the one window into the small, borderless, always-on-top camera window and
// back, and holds the overlay values: whether it is on, its scale, and the window's
// size and place from before the last entry. Entries, exits and scale changes run
// strictly one after another (one queue), so an exit pressed while an entry is still
// moving the window waits for it instead of interleaving its window calls.
// UI thread only.
class OverlaySwitch : public QObject {
    Q_OBJECT
public:
    static constexpr double kMinScale = 0.6;
    static constexpr double kMaxScale = 2.2;
    static constexpr int kBaseWidth = 380;
    static constexpr QSize kOverlayMinimumSize {240, 140};
    static constexpr QSize kStudioMinimumSize {960, 620};
    static constexpr QRgb kOverlayBackground = 0x00000000;
    static constexpr QRgb kStudioBackground = 0xFF070710;

    // control may be null: the values then change without a window to move.
    explicit OverlaySwitch(std::shared_ptr<WindowControl> control, QObject* parent = nullptr);
    ~OverlaySwitch() override;

    bool active() const { return active_; }
    double scale() const { return scale_; }
    // The window before the last entry (1360 x 820 at (120, 120) before the first).
    WindowBounds savedBounds() const { return saved_; }
    // No command is running or waiting.
    bool idle() const { return turns_.idle(); }

    // The overlay window for a scale: 380 x scale wide, 16:9, in whole pixels. The
    // window's minimum size (240 x 140) still wins over it below a scale of about 0.66.
    static QSize overlaySize(double scale);
    static double clampScale(double value);

    // Each completes when its turn in the queue has run. A failing window call ends
    // its command quietly; the commands behind it still run.
    QCoro::Task<> enter();
    QCoro::Task<> exit();
    QCoro::Task<> setScale(double value);
    // Lets the window manager move the overlay window with the pointer from a press on it.
    // False when it cannot (no window, no support): the caller then moves the window itself.
    bool startDragMove();

signals:
    // Entered, or the scale changed.
    void changed();
    // Overlay mode ended: the window is back, the studio is to be shown again.
    void exited();

private:
    using Command = QCoro::Task<> (OverlaySwitch::*)();
    QCoro::Task<> inTurn(Command command);
    QCoro::Task<> runEnter();
    QCoro::Task<> runExit();
    QCoro::Task<> applyOverlaySize();

    std::shared_ptr<WindowControl> control_;
    bool active_ = false;
    double scale_ = 1.0;
    WindowBounds saved_ {QPoint(120, 120), QSize(1360, 820)};
    TurnQueue turns_;
};

}  // namespace vorka

#pragma once

#include "host/window_sight.h"

#include "host/host_shell_state.h"

#include <QObject>
#include <QTimer>

#include <memory>

class QWidget;

namespace vorka {

// Lets the app cost almost nothing while nobody looks at its window. Unseen (minimised,
// hidden or fully covered): every animation on the shared frame clock stops, no frame is
// decoded and the phone is asked to pause its video. Seen while another window has the
// input (a game beside it): the animations run at the reduced pace. UI thread.
class ViewerAttention : public QObject {
    Q_OBJECT
public:
    // A window that is unseen this briefly (passed over while switching windows) keeps its
    // phone sending; the animations stop at once.
    static constexpr int kPauseAfterMs = 500;

    // makeOcclusion: empty takes the platform's own.
    explicit ViewerAttention(
        HostShellState& state, WindowSightWatch::OcclusionMaker makeOcclusion = {}, QObject* parent = nullptr);
    // The frame clock runs at the full pace again.
    ~ViewerAttention() override;

    // Follows this top-level window; called again once it is shown (its native window exists
    // then), it changes nothing unless the window is another one.
    void watch(QWidget* window);
    WindowSight sight() const;

private:
    void apply(WindowSight sight);

    // The session outlives the screen this belongs to.
    HostShellState& state_;
    WindowSightWatch::OcclusionMaker makeOcclusion_;
    std::unique_ptr<WindowSightWatch> watch_;
    QTimer pauseDelay_;
};

}  // namespace vorka

/*
 * Turns the sight of one window into the pace of the frame clock and the session's window-seen
 * flag. watch() ties a WindowSightWatch to the native window, and its changes go to apply(), which
 * sets the pace at once. The flag turns false only when pauseDelay_ runs out; coming back into
 * sight stops that timer and sets it true.
 */
#include "ui/shell/viewer_attention.h"

#include "ui/theme/frame_ticker.h"

#include <QWidget>

namespace vorka {

ViewerAttention::ViewerAttention(HostShellState& state, WindowSightWatch::OcclusionMaker makeOcclusion, QObject* parent)
    : QObject(parent)
    , state_(state)
    , makeOcclusion_(std::move(makeOcclusion))
{
    pauseDelay_.setSingleShot(true);
    pauseDelay_.setInterval(kPauseAfterMs);
    connect(&pauseDelay_, &QTimer::timeout, this, [this] { state_.setWindowSeen(false); });
}

ViewerAttention::~ViewerAttention()
{
    FrameTicker::setPace(FramePace::full);
}

void ViewerAttention::watch(QWidget* window)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || (watch_ && watch_->window() == handle))
        return;
    watch_ = std::make_unique<WindowSightWatch>(handle, makeOcclusion_);
    connect(watch_.get(), &WindowSightWatch::sightChanged, this, &ViewerAttention::apply);
    // The signal covers later changes, so the present sight is applied by hand.
    apply(watch_->sight());
}

WindowSight ViewerAttention::sight() const
{
    return watch_ ? watch_->sight() : WindowSight::focused;
}

void ViewerAttention::apply(WindowSight sight)
{
    switch (sight) {
    case WindowSight::focused:
        FrameTicker::setPace(FramePace::full);
        break;
    case WindowSight::unfocused:
        FrameTicker::setPace(FramePace::reduced);
        break;
    case WindowSight::unseen:
        FrameTicker::setPace(FramePace::stopped);
        // A second unseen report does not restart the wait, and none begins once the flag is
        // false.
        if (!pauseDelay_.isActive() && state_.windowSeen())
            pauseDelay_.start();
        return;
    }
    pauseDelay_.stop();
    state_.setWindowSeen(true);
}

}  // namespace vorka

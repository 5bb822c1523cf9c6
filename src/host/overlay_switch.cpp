#include "host/overlay_switch.h"

#include "core/log_categories.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace vorka {

namespace {

using Step = std::function<QCoro::Task<>()>;

// Awaits the window calls one after another. False when the owner went away on the
// way: what was left is not run, and the caller must not touch itself.
QCoro::Task<bool> inOrder(QPointer<OverlaySwitch> owner, std::vector<Step> steps)
{
    for (const Step& step : steps) {
        co_await step();
        if (!owner)
            co_return false;
    }
    co_return true;
}

}  // namespace

OverlaySwitch::OverlaySwitch(std::shared_ptr<WindowControl> control, QObject* parent)
    : QObject(parent)
    , control_(std::move(control))
{
}

OverlaySwitch::~OverlaySwitch() = default;

QSize OverlaySwitch::overlaySize(double scale)
{
    const double width = kBaseWidth * clampScale(scale);
    return QSize(int(std::lround(width)), int(std::lround(width * 9.0 / 16.0)));
}

double OverlaySwitch::clampScale(double value)
{
    if (std::isnan(value))
        return kMinScale;
    return std::clamp(value, kMinScale, kMaxScale);
}

QCoro::Task<> OverlaySwitch::enter()
{
    return inTurn(&OverlaySwitch::runEnter);
}

QCoro::Task<> OverlaySwitch::exit()
{
    return inTurn(&OverlaySwitch::runExit);
}

QCoro::Task<> OverlaySwitch::setScale(double value)
{
    const double clamped = clampScale(value);
    if (clamped != scale_) {
        scale_ = clamped;
        emit changed();
    }
    if (active_)
        co_await inTurn(&OverlaySwitch::applyOverlaySize);
}

bool OverlaySwitch::startDragMove()
{
    return control_ && control_->startDragMove();
}

QCoro::Task<> OverlaySwitch::inTurn(Command command)
{
    QPointer<OverlaySwitch> self(this);
    const TurnQueue::Turn turn = co_await turns_.take();
    if (!self)
        co_return;
    try {
        co_await (this->*command)();
    } catch (const std::exception& e) {
        // The window refused a call: the command ends there, as if it had finished.
        qCDebug(lcUi) << "window call failed:" << e.what();
    }
}

QCoro::Task<> OverlaySwitch::runEnter()
{
    if (active_)
        co_return;
    QPointer<OverlaySwitch> self(this);
    const std::shared_ptr<WindowControl> control = control_;
    if (control) {
        try {
            const WindowBounds bounds = co_await control->bounds();
            if (!self)
                co_return;
            saved_ = bounds;
        } catch (const std::exception&) {
            // Unreadable: the window comes back where it was saved before.
        }
        if (!self)
            co_return;
    }
    // The content turns into the overlay first; the window follows.
    active_ = true;
    emit changed();
    if (!control)
        co_return;
    // A named list, not a braced one inside the co_await: GCC 12 mishandles those.
    std::vector<Step> steps {
        [control] { return control->setTitleBarHidden(true); },
        [control] { return control->setAlwaysOnTop(true); },
        [control] { return control->setResizable(true); },
        [control] { return control->setMinimumSize(kOverlayMinimumSize); },
        [control] { return control->setBackgroundColor(kOverlayBackground); },
        [control] { return control->setShadow(false); },
        [this] { return applyOverlaySize(); },
        [control] { return control->focus(); },
    };
    co_await inOrder(self, std::move(steps));
}

QCoro::Task<> OverlaySwitch::applyOverlaySize()
{
    if (control_)
        co_await control_->setSize(overlaySize(scale_), true);
}

QCoro::Task<> OverlaySwitch::runExit()
{
    if (!active_)
        co_return;
    QPointer<OverlaySwitch> self(this);
    if (const std::shared_ptr<WindowControl> control = control_) {
        const WindowBounds saved = saved_;
        // The window is restored first; the content switches last.
        std::vector<Step> steps {
            [control] { return control->setAlwaysOnTop(false); },
            [control] { return control->setTitleBarHidden(false); },
            [control] { return control->setMinimumSize(kStudioMinimumSize); },
            [control] { return control->setBackgroundColor(kStudioBackground); },
            [control] { return control->setShadow(true); },
            [control, saved] { return control->setSize(saved.size, true); },
            [control, saved] { return control->setPosition(saved.position, true); },
            [control] { return control->focus(); },
        };
        if (!co_await inOrder(self, std::move(steps)))
            co_return;
    }
    active_ = false;
    emit exited();
}

}  // namespace vorka

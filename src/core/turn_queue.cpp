/*
 * Runs turns in order through a chain of slots, each pointing back at the one before it. take()
 * appends a slot at the tail, and its awaiter suspends until the previous slot is released.
 * Releasing a slot posts its callbacks to the event loop, which resumes the next waiter or
 * completes a deferred release, so the thread needs a running event loop.
 */
#include "core/turn_queue.h"

#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace vorka {

struct TurnQueue::Slot : std::enable_shared_from_this<Slot> {
    std::shared_ptr<Slot> previous;
    std::vector<std::function<void()>> whenReleased;
    bool released = false;
    // Set while a release waits for the previous slot, so a second call adds no second callback.
    bool releasing = false;

    // A place given up out of order waits for the one before it: the turns behind must not
    // start while an earlier one still runs.
    void release()
    {
        if (released || releasing)
            return;
        if (previous && !previous->released) {
            releasing = true;
            // The callback owns the slot, because the Turn that let go no longer does.
            previous->whenReleased.push_back([self = shared_from_this()] {
                // Cleared first, or the guard in release() would return at once.
                self->releasing = false;
                self->release();
            });
            return;
        }
        released = true;
        previous.reset();
        for (auto& notify : std::exchange(whenReleased, {}))
            QTimer::singleShot(0, std::move(notify));
    }
};

TurnQueue::Turn::Turn(std::shared_ptr<Slot> slot)
    : slot_(std::move(slot))
{
}

TurnQueue::Turn& TurnQueue::Turn::operator=(Turn&& other) noexcept
{
    if (this != &other) {
        // The place already held is given up before the new one is taken over.
        release();
        slot_ = std::move(other.slot_);
    }
    return *this;
}

TurnQueue::Turn::~Turn()
{
    release();
}

void TurnQueue::Turn::release()
{
    // Emptying slot_ first makes a repeated release, or the destructor after it, do nothing.
    if (auto slot = std::exchange(slot_, nullptr))
        slot->release();
}

TurnQueue::Awaiter::Awaiter(std::shared_ptr<Slot> previous, std::shared_ptr<Slot> mine)
    : previous_(std::move(previous))
    , mine_(std::move(mine))
{
}

bool TurnQueue::Awaiter::await_ready() const noexcept
{
    return !previous_ || previous_->released;
}

void TurnQueue::Awaiter::await_suspend(std::coroutine_handle<> waiter)
{
    previous_->whenReleased.push_back([waiter] { waiter.resume(); });
}

TurnQueue::Turn TurnQueue::Awaiter::await_resume() noexcept
{
    previous_.reset();
    // Ownership passes to the caller, so destroying the awaiter no longer gives up the place.
    return std::move(mine_);
}

TurnQueue::Awaiter TurnQueue::take()
{
    auto mine = std::make_shared<Slot>();
    mine->previous = tail_ && !tail_->released ? tail_ : nullptr;
    auto previous = mine->previous;
    tail_ = mine;
    return Awaiter(std::move(previous), std::move(mine));
}

bool TurnQueue::idle() const
{
    return !tail_ || tail_->released;
}

namespace {

// One wait for the queue to run dry, settled once by whichever comes first.
struct DrainWait {
    std::coroutine_handle<> waiter;
    bool drained = false;
    bool settled = false;

    void settle(bool queueDrained)
    {
        // The timer and the release callback both arrive eventually; the later one must not resume
        // the coroutine again.
        if (settled)
            return;
        settled = true;
        drained = queueDrained;
        if (waiter)
            waiter.resume();
    }
};

struct DrainAwaiter {
    std::shared_ptr<DrainWait> wait;
    bool await_ready() const noexcept { return wait->settled; }
    void await_suspend(std::coroutine_handle<> handle) { wait->waiter = handle; }
    bool await_resume() const noexcept { return wait->drained; }
};

}  // namespace

QCoro::Task<bool> TurnQueue::drained(std::chrono::milliseconds timeout) const
{
    if (idle())
        co_return true;
    // The last place is let go only after every place before it.
    auto wait = std::make_shared<DrainWait>();
    tail_->whenReleased.push_back([wait] { wait->settle(true); });
    QTimer::singleShot(timeout, [wait] { wait->settle(false); });
    co_return co_await DrainAwaiter {wait};
}

}  // namespace vorka

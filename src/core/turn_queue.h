#pragma once

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>

namespace vorka {

// Work that must not interleave takes turns: a taker waits until every turn taken before
// its own has been let go. A turn is let go when its `Turn` is destroyed, so a step that
// throws or a coroutine that ends early never holds up the ones behind it. Waiters are
// resumed from the event loop, never inside the release, so a waiter that finishes at once
// cannot re-enter the code that let go. One thread only.
//
//     auto turn = co_await queue.take();   // the place in line is taken at the call
class TurnQueue {
    struct Slot;

public:
    class Turn {
    public:
        Turn() = default;
        explicit Turn(std::shared_ptr<Slot> slot);
        Turn(Turn&&) noexcept = default;
        Turn& operator=(Turn&& other) noexcept;
        ~Turn();
        void release();

    private:
        std::shared_ptr<Slot> slot_;
    };

    class [[nodiscard]] Awaiter {
    public:
        Awaiter(std::shared_ptr<Slot> previous, std::shared_ptr<Slot> mine);
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiter);
        Turn await_resume() noexcept;

    private:
        std::shared_ptr<Slot> previous_;
        // Owned until resumed: an awaiter dropped unawaited still gives its place up.
        Turn mine_;
    };

    TurnQueue() = default;
    TurnQueue(const TurnQueue&) = delete;
    TurnQueue& operator=(const TurnQueue&) = delete;

    Awaiter take();
    // No turn is held or waited for.
    bool idle() const;
    // Completes true once every turn taken so far has been let go, or false after
    // `timeout`, whichever comes first. Never awaited while holding a turn of this queue.
    QCoro::Task<bool> drained(std::chrono::milliseconds timeout) const;

private:
    std::shared_ptr<Slot> tail_;
};

}  // namespace vorka

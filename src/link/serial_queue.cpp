/*
 * Runs coroutine jobs one after another in the order they were enqueued, and lets a caller wait a
 * limited time for the queue to run dry. enqueue() starts drain() only when none is running. The
 * running drain() shares ownership of the state, so a job in flight can end after the queue object
 * is gone. Nothing is locked, so one thread has to do it all.
 */
#include "link/serial_queue.h"

#include <QString>
#include <QTimer>

#include <coroutine>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vorka {

namespace {

// One wait for the queue to run dry: resumed once, by whichever comes first.
struct IdleWait {
    std::coroutine_handle<> waiter;
    bool finished = false;

    void settle(bool queueFinished)
    {
        // Emptied before resuming: the later of the two timers finds null and does nothing, as a
        // coroutine must not be resumed twice.
        if (auto handle = std::exchange(waiter, nullptr)) {
            finished = queueFinished;
            handle.resume();
        }
    }
};

struct IdleAwaiter {
    std::shared_ptr<IdleWait> wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { wait->waiter = handle; }
    bool await_resume() const noexcept { return wait->finished; }
};

}  // namespace

struct SerialQueue::State {
    std::deque<std::pair<Job, ErrorHandler>> pending;
    std::vector<std::function<void()>> whenIdle;
    bool running = false;
    bool alive = true;
};

SerialQueue::SerialQueue()
    : state_(std::make_shared<State>())
{
}

SerialQueue::~SerialQueue()
{
    // A running job is not cancelled; drain() stops after it and skips its error handler.
    state_->alive = false;
    state_->pending.clear();
}

void SerialQueue::enqueue(Job job, ErrorHandler onError)
{
    state_->pending.emplace_back(std::move(job), std::move(onError));
    if (!state_->running)
        drain(state_);  // runs until its first await, then continues on its own
}

bool SerialQueue::idle() const
{
    return !state_->running && state_->pending.empty();
}

QCoro::Task<bool> SerialQueue::finished(std::chrono::milliseconds timeout)
{
    if (idle())
        co_return true;
    auto wait = std::make_shared<IdleWait>();
    // Both resume from the event loop, never from inside the queue's own loop.
    state_->whenIdle.push_back([wait] { QTimer::singleShot(0, [wait] { wait->settle(true); }); });
    QTimer::singleShot(timeout, [wait] { wait->settle(false); });
    IdleAwaiter queueFinished {wait};
    co_return co_await queueFinished;
}

QCoro::Task<> SerialQueue::drain(std::shared_ptr<State> state)
{
    state->running = true;
    while (state->alive && !state->pending.empty()) {
        // Held here through the await, because a coroutine lambda reads its captures from the job
        // object.
        auto [job, onError] = std::move(state->pending.front());
        state->pending.pop_front();
        std::exception_ptr failure;
        try {
            co_await job();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && onError && state->alive)
            onError(failure);
    }
    state->running = false;
    // Also reached when the queue was destroyed during a job, so waiters are still released.
    for (const auto& notify : std::exchange(state->whenIdle, {}))
        notify();
}

QString errorText(std::exception_ptr error)
{
    try {
        // A null pointer must not be rethrown; it gets the fallback text, like exceptions of other
        // types.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

}  // namespace vorka

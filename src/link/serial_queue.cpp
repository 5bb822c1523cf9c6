#include "link/serial_queue.h"

#include <QString>

#include <stdexcept>

namespace vorka {

struct SerialQueue::State {
    std::deque<std::pair<Job, ErrorHandler>> pending;
    bool running = false;
    bool alive = true;
};

SerialQueue::SerialQueue()
    : state_(std::make_shared<State>())
{
}

SerialQueue::~SerialQueue()
{
    state_->alive = false;
    state_->pending.clear();
}

void SerialQueue::enqueue(Job job, ErrorHandler onError)
{
    state_->pending.emplace_back(std::move(job), std::move(onError));
    if (!state_->running)
        drain(state_);  // runs until its first await, then continues on its own
}

void SerialQueue::clear()
{
    state_->pending.clear();
}

bool SerialQueue::idle() const
{
    return !state_->running && state_->pending.empty();
}

QCoro::Task<> SerialQueue::drain(std::shared_ptr<State> state)
{
    state->running = true;
    while (state->alive && !state->pending.empty()) {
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
}

QString errorText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

}  // namespace vorka

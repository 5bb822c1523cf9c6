#include "core/serial_queue.h"

#include <stdexcept>
#include <utility>

namespace vorka {

SerialQueue::SerialQueue()
    : alive_(std::make_shared<bool>(true))
{
}

SerialQueue::~SerialQueue()
{
    *alive_ = false;
}

void SerialQueue::enqueue(Job job, ErrorHandler onError)
{
    // Runs until its first await, then goes on by itself; the queue may be gone by then.
    run(alive_, turns_.take(), std::move(job), std::move(onError));
}

QCoro::Task<> SerialQueue::run(std::shared_ptr<bool> alive, TurnQueue::Awaiter turn, Job job, ErrorHandler onError)
{
    const TurnQueue::Turn mine = co_await std::move(turn);
    if (!*alive)
        co_return;
    std::exception_ptr failure;
    try {
        co_await job();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && onError && *alive)
        onError(failure);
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

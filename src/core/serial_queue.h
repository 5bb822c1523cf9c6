#pragma once

#include "core/turn_queue.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace vorka {

// Runs asynchronous jobs strictly one after another, in the order they were added: a job
// starts only once the previous one has finished, including all its awaits. A job that
// throws is reported and never blocks the ones behind it. One thread only.
class SerialQueue {
public:
    using Job = std::function<QCoro::Task<>()>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    SerialQueue();
    // Jobs not yet started are dropped; a running one finishes on its own.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void enqueue(Job job, ErrorHandler onError = {});
    bool idle() const { return turns_.idle(); }
    // Completes once every job added so far has finished (true), or after `timeout` (false),
    // whichever comes first. Never awaited from inside a job: it would wait for itself.
    QCoro::Task<bool> finished(std::chrono::milliseconds timeout) const { return turns_.drained(timeout); }

private:
    static QCoro::Task<> run(std::shared_ptr<bool> alive, TurnQueue::Awaiter turn, Job job, ErrorHandler onError);

    TurnQueue turns_;
    std::shared_ptr<bool> alive_;
};

// The text form of a caught error: the what() of a std::exception, else "unknown error".
QString errorText(std::exception_ptr error);

}  // namespace vorka

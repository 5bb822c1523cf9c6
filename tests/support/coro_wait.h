#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>

namespace vorka::test {

namespace detail {
inline QCoro::Task<QString> captureError(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}
}  // namespace detail

// Runs a task to completion in a nested event loop and returns the text of the error it
// threw, or an empty string. (QCoro::waitFor never returns from a task that throws.)
inline QString errorOf(QCoro::Task<> task)
{
    return QCoro::waitFor(detail::captureError(std::move(task)));
}

}  // namespace vorka::test

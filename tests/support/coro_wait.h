#pragma once

#include <QCoroTask>
#include <QString>
#include <QTest>

#include <exception>

namespace vorka::test {

// Runs a task to its end in the event loop and returns the text of the error it threw,
// an empty string when it succeeded, or "<timed out>". (QCoro::waitFor never returns
// from a task that throws.)
inline QString errorOf(QCoro::Task<> task, int timeoutMs = 10000)
{
    bool done = false;
    QString error;
    auto runner = [](QCoro::Task<> inner, bool& doneFlag, QString& errorText) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const std::exception& e) {
            errorText = QString::fromUtf8(e.what());
        }
        doneFlag = true;
    }(std::move(task), done, error);
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        return QStringLiteral("<timed out>");
    return error;
}

}  // namespace vorka::test

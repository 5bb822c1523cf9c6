#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>

#include <functional>

namespace vorka::server {

// Counts wrong pairing codes per client address in a sliding window, so that a six-digit
// code cannot be found by guessing. Only failures count; a blocked attempt does not extend
// the block, so an address regains its tries when its oldest failures leave the window.
class JoinRateLimiter {
public:
    using Clock = std::function<qint64()>;  // milliseconds, monotonic

    JoinRateLimiter(int maxFailures, qint64 windowMs, Clock clock = {});

    bool isBlocked(const QHostAddress& address);
    void recordFailure(const QHostAddress& address);
    int maxFailures() const { return maxFailures_; }
    qint64 windowMs() const { return windowMs_; }

private:
    static QString keyOf(const QHostAddress& address);
    void forgetExpired(QList<qint64>& failures, qint64 now) const;
    void sweep(qint64 now);

    int maxFailures_;
    qint64 windowMs_;
    Clock clock_;
    QHash<QString, QList<qint64>> failures_;
};

}  // namespace vorka::server

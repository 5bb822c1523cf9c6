#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>

#include <functional>

namespace vorka::server {

// Counts wrong pairing codes in a sliding window, so that a six-digit code cannot be found by
// guessing: per client (an IPv4 address, or an IPv6 /64), and over the whole server, so that
// guesses spread over many addresses cannot walk the million codes either. Only failures
// count; a blocked attempt does not extend the block, so tries come back when the oldest
// failures leave the window.
class JoinRateLimiter {
public:
    using Clock = std::function<qint64()>;  // milliseconds, monotonic

    JoinRateLimiter(int maxFailuresPerAddress, int maxFailuresOverall, qint64 windowMs, Clock clock = {});

    bool isBlocked(const QHostAddress& address);
    void recordFailure(const QHostAddress& address);

private:
    void forgetExpired(QList<qint64>& failures, qint64 now) const;
    void sweep(qint64 now);

    int maxFailuresPerAddress_;
    int maxFailuresOverall_;
    qint64 windowMs_;
    Clock clock_;
    QHash<QString, QList<qint64>> failures_;
    QList<qint64> allFailures_;
};

}  // namespace vorka::server

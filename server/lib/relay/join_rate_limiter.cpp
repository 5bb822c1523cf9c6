#include "relay/join_rate_limiter.h"

#include <QElapsedTimer>

namespace vorka::server {

namespace {

// Above this many tracked addresses, a full sweep drops those whose failures have expired.
constexpr qsizetype sweepThreshold = 1024;

qint64 steadyMilliseconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

}  // namespace

JoinRateLimiter::JoinRateLimiter(int maxFailures, qint64 windowMs, Clock clock)
    : maxFailures_(maxFailures)
    , windowMs_(windowMs)
    , clock_(clock ? std::move(clock) : Clock(steadyMilliseconds))
{
}

bool JoinRateLimiter::isBlocked(const QHostAddress& address)
{
    const auto it = failures_.find(keyOf(address));
    if (it == failures_.end())
        return false;
    forgetExpired(*it, clock_());
    if (it->isEmpty()) {
        failures_.erase(it);
        return false;
    }
    return it->size() >= maxFailures_;
}

void JoinRateLimiter::recordFailure(const QHostAddress& address)
{
    const qint64 now = clock_();
    if (failures_.size() >= sweepThreshold)
        sweep(now);
    QList<qint64>& list = failures_[keyOf(address)];
    forgetExpired(list, now);
    list.append(now);
}

QString JoinRateLimiter::keyOf(const QHostAddress& address)
{
    // An IPv4 client reached through a dual-stack socket must share its budget with plain IPv4.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

void JoinRateLimiter::forgetExpired(QList<qint64>& failures, qint64 now) const
{
    while (!failures.isEmpty() && now - failures.first() >= windowMs_)
        failures.removeFirst();
}

void JoinRateLimiter::sweep(qint64 now)
{
    for (auto it = failures_.begin(); it != failures_.end();) {
        forgetExpired(*it, now);
        it = it->isEmpty() ? failures_.erase(it) : std::next(it);
    }
}

}  // namespace vorka::server

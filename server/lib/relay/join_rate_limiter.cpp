#include "relay/join_rate_limiter.h"

#include "net/address_key.h"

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

JoinRateLimiter::JoinRateLimiter(int maxFailuresPerAddress, int maxFailuresOverall, qint64 windowMs, Clock clock)
    : maxFailuresPerAddress_(maxFailuresPerAddress)
    , maxFailuresOverall_(maxFailuresOverall)
    , windowMs_(windowMs)
    , clock_(clock ? std::move(clock) : Clock(steadyMilliseconds))
{
}

bool JoinRateLimiter::isBlocked(const QHostAddress& address)
{
    const qint64 now = clock_();
    forgetExpired(allFailures_, now);
    if (allFailures_.size() >= maxFailuresOverall_)
        return true;
    const auto it = failures_.find(addressKey(address));
    if (it == failures_.end())
        return false;
    forgetExpired(*it, now);
    if (it->isEmpty()) {
        failures_.erase(it);
        return false;
    }
    return it->size() >= maxFailuresPerAddress_;
}

void JoinRateLimiter::recordFailure(const QHostAddress& address)
{
    const qint64 now = clock_();
    if (failures_.size() >= sweepThreshold)
        sweep(now);
    QList<qint64>& list = failures_[addressKey(address)];
    forgetExpired(list, now);
    list.append(now);
    forgetExpired(allFailures_, now);
    allFailures_.append(now);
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

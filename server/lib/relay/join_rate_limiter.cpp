/*
 * Keeps the times of recent failures per client, per network and for the whole server, and answers
 * from them whether an address must wait. Times are appended in order, so dropping expired ones
 * only looks at the front of a list. Asking records nothing; the caller reports a failure
 * separately.
 */
#include "relay/join_rate_limiter.h"

#include "net/address_key.h"

#include <QElapsedTimer>

namespace vorka::server {

namespace {

qint64 steadyMilliseconds()
{
    // Started once, on first use, so limiters without a clock of their own share one time base.
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

}  // namespace

JoinRateLimiter::JoinRateLimiter(Limits limits, Clock clock)
    : limits_(limits)
    , clock_(clock ? std::move(clock) : Clock(steadyMilliseconds))
    , byClient_(limits.windowMs)
    , byNetwork_(limits.windowMs)
{
}

bool JoinRateLimiter::isBlocked(const QHostAddress& address)
{
    const qint64 now = clock_();
    if (byClient_.count(addressKey(address), now) >= limits_.perClient)
        return true;
    // With the defaults, a client with one failure is still refused once the server has 600 and
    // its network has 2.
    return overallFailures(now) >= limits_.overall
        && byNetwork_.count(networkKey(address), now) >= limits_.perNetworkUnderPressure;
}

void JoinRateLimiter::recordFailure(const QHostAddress& address)
{
    const qint64 now = clock_();
    byClient_.add(addressKey(address), now);
    byNetwork_.add(networkKey(address), now);
    // Called for its trimming, so the list sheds expired times even when nobody asks.
    overallFailures(now);
    allFailures_.append(now);
}

qsizetype JoinRateLimiter::overallFailures(qint64 now)
{
    while (!allFailures_.isEmpty() && now - allFailures_.first() >= limits_.windowMs)
        allFailures_.removeFirst();
    return allFailures_.size();
}

qsizetype JoinRateLimiter::KeyedFailures::count(const QString& key, qint64 now)
{
    const auto it = failures_.find(key);
    if (it == failures_.end())
        return 0;
    forgetExpired(*it, now);
    if (it->isEmpty()) {
        failures_.erase(it);
        return 0;
    }
    return it->size();
}

void JoinRateLimiter::KeyedFailures::add(const QString& key, qint64 now)
{
    if (failures_.size() >= nextSweepAt_) {
        // With 1500 keys left after a sweep the next comes at 3000; with 100 left, at 1024.
        sweep(now);
        // Live keys are not swept away: waiting for the table to double keeps sweeping cheap.
        nextSweepAt_ = qMax(sweepThreshold, 2 * failures_.size());
    }
    QList<qint64>& list = failures_[key];
    forgetExpired(list, now);
    list.append(now);
}

void JoinRateLimiter::KeyedFailures::forgetExpired(QList<qint64>& failures, qint64 now) const
{
    while (!failures.isEmpty() && now - failures.first() >= windowMs_)
        failures.removeFirst();
}

void JoinRateLimiter::KeyedFailures::sweep(qint64 now)
{
    for (auto it = failures_.begin(); it != failures_.end();) {
        forgetExpired(*it, now);
        it = it->isEmpty() ? failures_.erase(it) : std::next(it);
    }
}

}  // namespace vorka::server

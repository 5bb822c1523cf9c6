#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>

#include <functional>

namespace vorka::server {

// Counts failures (wrong pairing codes, claims that cannot be proven) in a sliding window, so
// that a six-digit code cannot be found by guessing, without letting guessers lock anybody
// else out:
// - a client (an IPv4 address, or an IPv6 /64) is refused after its own perClient failures;
// - while the whole server has seen fewer than `overall` failures, that is all;
// - beyond that the server is under pressure, and a client is also refused once its network
//   (an IPv4 /24, or an IPv6 /48) has perNetworkUnderPressure failures in the window.
// So a client whose network has made no failure is never refused: a phone with the right code
// gets in during any attack from elsewhere. And a guesser spread over many addresses gets the
// overall budget plus perNetworkUnderPressure guesses per network it controls, per window.
// Only failures count; a refused attempt does not extend a block, so tries come back when the
// oldest failures leave the window.
class JoinRateLimiter {
public:
    using Clock = std::function<qint64()>;  // milliseconds, monotonic

    struct Limits {
        int perClient = 10;
        int overall = 600;
        int perNetworkUnderPressure = 2;
        qint64 windowMs = 60 * 1000;
    };

    explicit JoinRateLimiter(Limits limits, Clock clock = {});

    bool isBlocked(const QHostAddress& address);
    void recordFailure(const QHostAddress& address);

private:
    // Failure times per key within the window.
    class KeyedFailures {
    public:
        explicit KeyedFailures(qint64 windowMs)
            : windowMs_(windowMs)
        {
        }
        qsizetype count(const QString& key, qint64 now);
        void add(const QString& key, qint64 now);

    private:
        void forgetExpired(QList<qint64>& failures, qint64 now) const;
        void sweep(qint64 now);

        // Above this many tracked keys, a full sweep drops those whose failures have expired.
        static constexpr qsizetype sweepThreshold = 1024;

        qint64 windowMs_;
        QHash<QString, QList<qint64>> failures_;
        qsizetype nextSweepAt_ = sweepThreshold;
    };

    qsizetype overallFailures(qint64 now);

    Limits limits_;
    Clock clock_;
    KeyedFailures byClient_;
    KeyedFailures byNetwork_;
    QList<qint64> allFailures_;
};

}  // namespace vorka::server

#include "link/timing_mark.h"

#include <chrono>

Q_LOGGING_CATEGORY(lcTiming, "vorka.timing", QtInfoMsg)

namespace vorka {

void markTiming(const char* event, qint64 count)
{
    if (!lcTiming().isDebugEnabled())
        return;
    // steady_clock is CLOCK_MONOTONIC on Linux, the clock every process here shares.
    const double ms
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (count >= 0)
        qCDebug(lcTiming, "%s %lld %.1f", event, static_cast<long long>(count), ms);
    else
        qCDebug(lcTiming, "%s %.1f", event, ms);
}

}  // namespace vorka

/*
 * Formats elapsed seconds as clock text, showing negative times as zero.
 */
#include "core/clock_text.h"

namespace vorka {

namespace {

QString twoDigits(long long value)
{
    // Two is a minimum width: 7 gives "07", 100 stays "100".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString recordClockText(std::chrono::seconds elapsed)
{
    const long long total = std::max<long long>(0, elapsed.count());
    return twoDigits(total / 60) + QLatin1Char(':') + twoDigits(total % 60);
}

QString liveClockText(std::chrono::seconds elapsed)
{
    const long long total = std::max<long long>(0, elapsed.count());
    // For 4503 seconds: 1 hour, 75 % 60 = 15 minutes, 3 seconds, so 01:15:03.
    return twoDigits(total / 3600) + QLatin1Char(':') + twoDigits(total / 60 % 60) + QLatin1Char(':')
        + twoDigits(total % 60);
}

}  // namespace vorka

#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTiming)

namespace vorka {

// Writes "<event> [<count>] <milliseconds on CLOCK_MONOTONIC>" to the vorka.timing log,
// which is off unless enabled (QT_LOGGING_RULES="vorka.timing.debug=true"). Benchmarks read
// it to line the app's events up with those of other processes on the same machine.
void markTiming(const char* event, qint64 count = -1);

}  // namespace vorka

#pragma once

#include <QString>

#include <chrono>

namespace vorka {

// The record button's clock: whole minutes (not wrapped at 60, at least two digits), then
// seconds: 00:07, 62:05.
QString recordClockText(std::chrono::seconds elapsed);

// The live clock (also the overlay's): hours (at least two digits), minutes, seconds:
// 00:00:07, 01:15:03.
QString liveClockText(std::chrono::seconds elapsed);

}  // namespace vorka

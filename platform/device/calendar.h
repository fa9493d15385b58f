#pragma once
// Calendar views of the main loop's clock: UTC and local date-time parts.

#include <cstdint>

#include "platform/core/main_loop.h"

namespace platform::device {

struct DateTimeParts {
    int Year = 1, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

DateTimeParts ToParts(core::UtcTime time);
/// The UTC and local date-time now, from the current run context's clock.
DateTimeParts UtcNowParts();
DateTimeParts LocalNowParts();
/// .NET ticks (100 ns since 0001-01-01) of a UTC time, and back.
std::int64_t ToTicks(core::UtcTime time);
core::UtcTime FromTicks(std::int64_t ticks);

}  // namespace platform::device

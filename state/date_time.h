#pragma once
// A date and time as the player records keep it: 100 ns ticks since 0001-01-01 and a kind, so a value
// read from a device file is written back exactly as it came (a record never stamped holds tick 0 of
// kind Unspecified, as a fresh .NET field does). Two values are equal when both ticks and kind are.

#include <compare>
#include <cstdint>

#include "platform/cloud/value.h"
#include "platform/core/main_loop.h"

namespace Ostrevan {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    std::int64_t Ticks = 0;
    DateTimeKind Kind = DateTimeKind::Unspecified;

    /// The main loop's current UTC time.
    static DateTime UtcNow();
    static DateTime FromUtc(platform::core::UtcTime time);
    /// A cloud timestamp as a UTC value.
    static DateTime FromTimestamp(platform::cloud::Timestamp timestamp);

    /// The instant, reading the ticks as UTC whatever the kind.
    platform::core::UtcTime ToUtc() const;
    platform::cloud::Timestamp ToTimestamp() const;

    friend bool operator==(const DateTime&, const DateTime&) = default;
    /// Orders by ticks alone, as .NET compares date-times.
    friend std::strong_ordering CompareTicks(const DateTime& a, const DateTime& b) {
        return a.Ticks <=> b.Ticks;
    }
};

}  // namespace Ostrevan

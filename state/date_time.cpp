#include "state/date_time.h"

#include <algorithm>
#include <limits>

#include "platform/core/run_context.h"
#include "platform/device/calendar.h"

namespace Ostrevan {
namespace {

// Ticks between 0001-01-01 and the Unix epoch.
constexpr std::int64_t epochTicks = 621355968000000000LL;

}  // namespace

DateTime DateTime::UtcNow() {
    return FromUtc(platform::core::RunContext::Current().Loop().UtcNow());
}

DateTime DateTime::FromUtc(platform::core::UtcTime time) {
    return {platform::device::ToTicks(time), DateTimeKind::Utc};
}

DateTime DateTime::FromTimestamp(platform::cloud::Timestamp timestamp) {
    // Microseconds of any timestamp fit in ticks within the years the store keeps (1 to 9999).
    constexpr std::int64_t limit = (std::numeric_limits<std::int64_t>::max() - epochTicks) / 10;
    const std::int64_t micros = std::clamp(timestamp.Micros, -epochTicks / 10, limit);
    return {epochTicks + micros * 10, DateTimeKind::Utc};
}

platform::core::UtcTime DateTime::ToUtc() const {
    // The clock's nanoseconds reach about 292 years either side of 1970; earlier and later values are
    // held at those ends.
    constexpr std::int64_t span = std::numeric_limits<std::int64_t>::max() / 100;
    const std::int64_t sinceEpoch = std::clamp(Ticks - epochTicks, -span, span);
    return platform::core::UtcTime(platform::core::Duration(sinceEpoch * 100));
}

platform::cloud::Timestamp DateTime::ToTimestamp() const {
    return {(Ticks - epochTicks) / 10};
}

}  // namespace Ostrevan

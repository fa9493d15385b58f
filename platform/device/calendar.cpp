/*
 * Splits UTC time points into calendar fields, reads the run's clock through that split, and
 * converts time points to and from ticks.
 */
#include "platform/device/calendar.h"

#include <chrono>

#include "platform/core/run_context.h"

namespace platform::device {

DateTimeParts ToParts(core::UtcTime time) {
    using namespace std::chrono;
    // floor rounds down even before 1970, so rest is never negative: 1 ms before the epoch gives
    // 1969-12-31 and 23:59:59.999.
    const auto day = floor<days>(time);
    const year_month_day ymd{day};
    const auto rest = time - day;
    DateTimeParts p;
    p.Year = static_cast<int>(ymd.year());
    p.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    p.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    p.Hour = static_cast<int>(duration_cast<hours>(rest).count());
    p.Minute = static_cast<int>(duration_cast<minutes>(rest).count() % 60);
    p.Second = static_cast<int>(duration_cast<seconds>(rest).count() % 60);
    p.Millisecond = static_cast<int>(duration_cast<milliseconds>(rest).count() % 1000);
    return p;
}

DateTimeParts UtcNowParts() {
    return ToParts(core::RunContext::Current().Loop().UtcNow());
}
DateTimeParts LocalNowParts() {
    return ToParts(core::RunContext::Current().Loop().LocalNow());
}

namespace {
// Ticks between 0001-01-01 and the Unix epoch.
constexpr std::int64_t EpochTicks = 621355968000000000LL;
}  // namespace

std::int64_t ToTicks(core::UtcTime time) {
    // The count is in nanoseconds, 100 to a tick, so a remainder below one tick is dropped: 250 ns
    // after the epoch adds 2 ticks.
    return EpochTicks + time.time_since_epoch().count() / 100;
}

core::UtcTime FromTicks(std::int64_t ticks) {
    return core::UtcTime(core::Duration((ticks - EpochTicks) * 100));
}

}  // namespace platform::device

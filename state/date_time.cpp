#include "state/date_time.h"

#include "platform/core/run_context.h"
#include "platform/device/calendar.h"

namespace Ostrevan {

DateTime DateTime::UtcNow() {
    return FromUtc(platform::core::RunContext::Current().Loop().UtcNow());
}

DateTime DateTime::FromUtc(platform::core::UtcTime time) {
    return {platform::device::ToTicks(time), DateTimeKind::Utc};
}

DateTime DateTime::FromTimestamp(platform::cloud::Timestamp timestamp) {
    return FromUtc(platform::core::UtcTime(std::chrono::microseconds(timestamp.Micros)));
}

platform::core::UtcTime DateTime::ToUtc() const {
    return platform::device::FromTicks(Ticks);
}

platform::cloud::Timestamp DateTime::ToTimestamp() const {
    using namespace std::chrono;
    return {duration_cast<microseconds>(ToUtc().time_since_epoch()).count()};
}

}  // namespace Ostrevan

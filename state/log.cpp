/*
 * Stamps each message with the UTC time of day and passes it to the engine log at the matching
 * level. Both the clock and the log are looked up through the current run context on each call, so
 * the stamps follow that run's loop time.
 */
#include "state/log.h"

#include <fmt/format.h>

#include <chrono>

#include "platform/core/run_context.h"

namespace Ostrevan {

std::string Log::Prefix() {
    using namespace std::chrono;
    const auto now = platform::core::RunContext::Current().Loop().UtcNow();
    const auto sinceMidnight = now - floor<days>(now);
    // Each cast truncates, so the larger units are subtracted before the next one is taken:
    // 25509.042 s after midnight gives 7 h, then 5 min, 9 s and 42 ms.
    const auto h = duration_cast<hours>(sinceMidnight);
    const auto m = duration_cast<minutes>(sinceMidnight - h);
    const auto s = duration_cast<seconds>(sinceMidnight - h - m);
    const auto ms = duration_cast<milliseconds>(sinceMidnight - h - m - s);
    return fmt::format("==> {:02}:{:02}:{:02}.{:03}: ", h.count(), m.count(), s.count(), ms.count());
}

void Log::Info(std::string_view message) {
    platform::core::RunContext::Current().Log().Info(Prefix() + std::string(message));
}

void Log::Warning(std::string_view message) {
    platform::core::RunContext::Current().Log().Warning(Prefix() + std::string(message));
}

void Log::Error(std::string_view message) {
    platform::core::RunContext::Current().Log().Error(Prefix() + std::string(message));
}

}  // namespace Ostrevan

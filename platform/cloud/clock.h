#pragma once
// The main loop's UTC clock as the cloud stores time.

#include <chrono>

#include "platform/cloud/value.h"
#include "platform/core/main_loop.h"

namespace platform::cloud {

inline Timestamp UtcTimestamp(const core::MainLoop& loop) {
    return Timestamp{
        std::chrono::duration_cast<std::chrono::microseconds>(loop.UtcNow().time_since_epoch()).count()};
}

inline std::int64_t Micros(core::Duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

}  // namespace platform::cloud

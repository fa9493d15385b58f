#pragma once
// Test helper: the main loop's clock in whole milliseconds.

#include <chrono>
#include <cstdint>

#include "platform/core/run_context.h"

namespace Ostrevan::testing {

inline std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               platform::core::RunContext::Current().Loop().Now())
        .count();
}

}  // namespace Ostrevan::testing

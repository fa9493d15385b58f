#pragma once
// Asynchronous waits on the main loop's clock.

#include <cstdint>

#include "platform/core/cancellation.h"
#include "platform/core/main_loop.h"
#include "platform/core/task.h"

namespace platform::core {

/// Completes in the timer phase once `ms` milliseconds have passed. Delay(0) (or less) completes at once;
/// a cancelled token cancels it at once, and a later cancellation cancels it inside Cancel().
Task<> Delay(std::int64_t ms, CancellationToken token = {});
Task<> Delay(Duration duration, CancellationToken token = {});

/// Completes in the callback phase of the current (or next) frame.
Task<> Yield();

}  // namespace platform::core

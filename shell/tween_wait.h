#pragma once
// Awaiting a tween: the task completes when the tween completes, at exactly its end time on the main
// loop's clock (a timer due then makes the frame end there). A tween that was cancelled or died with its
// target before its end still releases its waiter at that time, so a sequence waiting on an animation
// never hangs.

#include "platform/core/task.h"
#include "platform/tween/tween.h"

namespace Ostrevan {

/// `seconds` is the tween's delay plus its duration. The tween's own completion callback is taken.
platform::core::Task<> WhenTweenEnds(platform::tween::TweenHandle tween, float seconds);

}  // namespace Ostrevan

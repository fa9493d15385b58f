#include "shell/tween_wait.h"

#include "platform/core/run_context.h"
#include "platform/scene/scene_manager.h"

namespace Ostrevan {

platform::core::Task<> WhenTweenEnds(platform::tween::TweenHandle tween, float seconds) {
    platform::core::TaskCompletionSource<> done;
    tween.SetOnComplete([done]() mutable { done.TrySetResult(); });
    // The timer lands a frame on the end time; the tween has completed in that frame's animation phase
    // unless it no longer runs.
    platform::core::RunContext::Current().Loop().After(platform::scene::DurationFromSeconds(seconds),
                                                       [done, tween]() mutable {
                                                           if (!tween.IsRunning()) done.TrySetResult();
                                                       });
    return done.GetTask();
}

}  // namespace Ostrevan

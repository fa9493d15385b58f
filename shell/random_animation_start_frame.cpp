/*
 * Draws one start time in Awake and applies it to whichever skeletons the object has, so two
 * skeletons on one object start at the same point.
 */
#include "shell/random_animation_start_frame.h"

#include "platform/core/run_context.h"

namespace Ostrevan {

void RandomAnimationStartFrame::Awake() {
    worldSkeleton = GetComponent<platform::anim::WorldSkeleton>();
    uiSkeleton = GetComponent<platform::anim::UiSkeleton>();
    randomFrame = platform::core::RunContext::Current().Rand().Range(0, 30);
    for (platform::anim::SkeletonRenderer* skeleton :
         {static_cast<platform::anim::SkeletonRenderer*>(worldSkeleton.Get()),
          static_cast<platform::anim::SkeletonRenderer*>(uiSkeleton.Get())}) {
        if (!skeleton) continue;
        auto entry = skeleton->GetAnimationState().SetAnimation(0, AnimationName, true);
        // The time is set on the entry that SetAnimation returns, so the animation has to be
        // started first.
        entry->SetTrackTime(static_cast<float>(randomFrame));
    }
}

}  // namespace Ostrevan

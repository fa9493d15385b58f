/*
 * Ties a skeleton component to the run: construction loads the data and attaches the loop's clock,
 * and enabling or disabling registers it with the animation system or removes it.
 */
#include "platform/anim/skeleton_renderer.h"

#include "platform/anim/animation_system.h"
#include "platform/core/run_context.h"

namespace platform::anim {

SkeletonRenderer::SkeletonRenderer(std::string_view skeletonName)
    : SkeletonRenderer(SkeletonData::Load(skeletonName)) {}

SkeletonRenderer::SkeletonRenderer(std::shared_ptr<const SkeletonData> data) : skeleton(data), state(data) {
    state.AttachClock(core::RunContext::Current().Loop());
}

void SkeletonRenderer::OnEnable() {
    // Restarts the clock before registering, so time spent disabled does not count.
    state.ResetClock();
    AnimationSystem::Current().Register(*this);
}

void SkeletonRenderer::OnDisable() {
    AnimationSystem::Current().Unregister(*this);
}

}  // namespace platform::anim

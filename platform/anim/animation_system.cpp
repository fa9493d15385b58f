/*
 * Runs one animation pass per call of the loop hook: skeletons are updated and applied first, then
 * animators advance, then the skeletons' queued events go out in repeated rounds. Registration
 * only edits the item lists and drops the cached snapshot, so a pass keeps walking the list it
 * took while components come and go. The registered flag on each component is what tells a pass
 * that an entry has since left.
 */
#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/anim/skeleton_renderer.h"

namespace platform::anim {

namespace {

/// Rounds of delivery within one phase: notifications that handlers cause on skeletons already delivered
/// are raised in the same phase, up to this many rounds.
constexpr int kDeliveryRounds = 16;

template <class T>
void Erase(std::vector<T*>& items, T* item) {
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end()) items.erase(it);
}

}  // namespace

template <class T>
const std::shared_ptr<const std::vector<T*>>& AnimationSystem::Registry<T>::Snapshot() {
    // Copies the items only after a registration change; a pass that holds the previous pointer
    // keeps its own list intact.
    if (!snapshot) snapshot = std::make_shared<const std::vector<T*>>(items);
    return snapshot;
}

AnimationSystem::AnimationSystem(core::RunContext& context) : loop(context.Loop()) {
    hook = loop.AddHook(core::Phase::Animation, HookOrder, [this] { Run(); });
}

AnimationSystem::~AnimationSystem() = default;

AnimationSystem& AnimationSystem::Current() {
    return core::RunContext::Current().Get<AnimationSystem>();
}

void AnimationSystem::Register(SkeletonRenderer& renderer) {
    if (renderer.registered) return;
    renderer.registered = true;
    skeletonRegistry.items.push_back(&renderer);
    skeletonRegistry.snapshot.reset();
}

void AnimationSystem::Unregister(SkeletonRenderer& renderer) {
    if (!renderer.registered) return;
    renderer.registered = false;
    Erase(skeletonRegistry.items, &renderer);
    skeletonRegistry.snapshot.reset();
    // Also leaves the delivery list, so later rounds of the current pass no longer copy this
    // renderer.
    advanced.erase(std::remove(advanced.begin(), advanced.end(), &renderer), advanced.end());
}

void AnimationSystem::Register(Animator& animator) {
    if (animator.registered) return;
    animator.registered = true;
    animatorRegistry.items.push_back(&animator);
    animatorRegistry.snapshot.reset();
}

void AnimationSystem::Unregister(Animator& animator) {
    if (!animator.registered) return;
    animator.registered = false;
    Erase(animatorRegistry.items, &animator);
    animatorRegistry.snapshot.reset();
}

void AnimationSystem::Run() {
    const auto skeletons = skeletonRegistry.Snapshot();
    advanced.clear();
    for (SkeletonRenderer* renderer : *skeletons) {
        if (!renderer->registered) continue;
        try {
            renderer->state.UpdateToClock();
            renderer->state.Apply(renderer->skeleton);
        } catch (...) {
            loop.Report(std::current_exception());
        }
        // Reached after a failed update too, so events queued before the throw are still
        // delivered.
        advanced.push_back(renderer);
    }

    // Taken after the skeleton pass, so an animator registered by it is already included.
    const auto animators = animatorRegistry.Snapshot();
    for (Animator* animator : *animators)
        if (animator->registered) animator->Advance();

    // Delivery works on a copy: a handler may deactivate a skeleton (which leaves `advanced`).
    for (int round = 0; round < kDeliveryRounds; ++round) {
        bool any = false;
        batch.assign(advanced.begin(), advanced.end());
        for (SkeletonRenderer* renderer : batch) {
            if (!renderer->state.HasPendingEvents()) continue;
            any = true;
            renderer->state.DeliverEvents();
        }
        // A quiet round ends the pass early; events still pending after the last round are not
        // delivered in this pass.
        if (!any) break;
    }
}

}  // namespace platform::anim

#pragma once
// AnimationSystem: the per-run engine side of skeletons and animators (RunContext::Get). It adds one hook
// to the main loop's Animation phase that, in order: advances every active skeleton on the loop's clock
// and applies its pose, advances every active animator, then delivers the skeletons' notifications. Each
// kind runs in the order its components became active; one deactivated before its turn is skipped, one
// activated during the phase starts next frame.

#include <memory>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/run_context.h"

namespace platform::anim {

class Animator;
class SkeletonRenderer;

class AnimationSystem {
public:
    /// The hook's order in the Animation phase (tweens may run before or after at their own order).
    static constexpr int HookOrder = 100;

    explicit AnimationSystem(core::RunContext& context);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static AnimationSystem& Current();

    void Register(SkeletonRenderer& renderer);
    void Unregister(SkeletonRenderer& renderer);
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    std::size_t SkeletonCount() const { return skeletonRegistry.items.size(); }

    /// One Animation-phase pass (the hook's body).
    void Run();

private:
    template <class T>
    struct Registry {
        std::vector<T*> items;
        std::shared_ptr<const std::vector<T*>> snapshot;
        const std::shared_ptr<const std::vector<T*>>& Snapshot();
    };

    core::MainLoop& loop;
    core::Subscription hook;
    Registry<SkeletonRenderer> skeletonRegistry;
    Registry<Animator> animatorRegistry;
    std::vector<SkeletonRenderer*> advanced;
    std::vector<SkeletonRenderer*> batch;
};

}  // namespace platform::anim

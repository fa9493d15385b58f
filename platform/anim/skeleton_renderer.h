#pragma once
// Skeleton components: a skeleton drawn in the world (WorldSkeleton) and one drawn in the user interface
// (UiSkeleton). Both own a Skeleton and its AnimationState, built from a skeleton asset when the
// component is constructed (a missing asset throws content::AssetError, so the scene that names it fails
// when it is built). They work on any object; the user-interface kind needs no rect transform.
//
// While active and enabled, each advances in the main loop's Animation phase on the loop's clock, then
// applies its state to its skeleton; once every skeleton has advanced, their notifications are delivered
// (see AnimationState). An inactive or disabled skeleton stands still and resumes where it stopped.

#include <memory>
#include <string_view>

#include "platform/anim/animation_state.h"
#include "platform/anim/skeleton.h"
#include "platform/anim/skeleton_data.h"
#include "platform/scene/component.h"

namespace platform::anim {

class AnimationSystem;

class SkeletonRenderer : public scene::Component {
public:
    /// Built from the named skeleton asset of the current run's catalog.
    explicit SkeletonRenderer(std::string_view skeletonName);
    explicit SkeletonRenderer(std::shared_ptr<const SkeletonData> data);

    Skeleton& GetSkeleton() { return skeleton; }
    const Skeleton& GetSkeleton() const { return skeleton; }
    AnimationState& GetAnimationState() { return state; }
    const AnimationState& GetAnimationState() const { return state; }
    const SkeletonData& Data() const { return skeleton.Data(); }

    /// Drawing order among the skeletons and sprites of one layer (for the renderer).
    int SortingOrder = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    Skeleton skeleton;
    AnimationState state;
    bool registered = false;
};

/// A skeleton drawn in the world.
class WorldSkeleton final : public SkeletonRenderer {
public:
    using SkeletonRenderer::SkeletonRenderer;
};

/// A skeleton drawn in the user interface.
class UiSkeleton final : public SkeletonRenderer {
public:
    using SkeletonRenderer::SkeletonRenderer;
    /// Whether pointer hits on the skeleton's area count for the user interface.
    bool RaycastTarget = false;
};

}  // namespace platform::anim

/*
 * Guards a prop's skeleton calls by checking first and logging on a miss. A component keeps the
 * handle that Take finds and passes it on to the other calls. Set and Add share one animation
 * check, which runs before the animation state is touched. WearRandomSkin checks its range in the
 * same way before it draws.
 */
#include "world/prop_skeletons.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "state/log.h"

namespace Ostrevan::PropSkeletons {

using platform::anim::SkeletonRenderer;
using platform::anim::TrackEntry;

namespace {

bool HasAnimation(const SkeletonRenderer& skeleton, std::string_view className, std::string_view animation) {
    if (skeleton.Data().FindAnimation(animation)) return true;
    Log::Error(fmt::format("{} no animation {} on {}", className, animation, skeleton.Data().Name()));
    return false;
}

}  // namespace

platform::scene::Handle<SkeletonRenderer> Take(const platform::scene::Component& prop, std::string_view child,
                                               std::string_view className, std::string_view field) {
    SkeletonRenderer* found = nullptr;
    if (child.empty()) {
        found = prop.GetComponent<SkeletonRenderer>();
    } else if (platform::scene::Transform* holder = prop.GetTransform().Find(child)) {
        // A child that exists but carries no skeleton leaves found null, and so ends in the same
        // error as a missing child.
        found = holder->GetGameObject().GetComponent<SkeletonRenderer>();
    }
    if (!found) Log::Error(fmt::format("{}.Awake() no skeleton for {}", className, field));
    return found;
}

std::shared_ptr<TrackEntry> Set(SkeletonRenderer* skeleton, std::string_view className, int track,
                                std::string_view animation, bool loop) {
    // A null skeleton returns without a log line, unlike a missing animation.
    if (!skeleton || !HasAnimation(*skeleton, className, animation)) return nullptr;
    return skeleton->GetAnimationState().SetAnimation(track, animation, loop);
}

std::shared_ptr<TrackEntry> Add(SkeletonRenderer* skeleton, std::string_view className, int track,
                                std::string_view animation, bool loop, float delay) {
    if (!skeleton || !HasAnimation(*skeleton, className, animation)) return nullptr;
    return skeleton->GetAnimationState().AddAnimation(track, animation, loop, delay);
}

std::optional<int> WearRandomSkin(SkeletonRenderer& skeleton, std::string_view className, int first,
                                  int end) {
    const int count = static_cast<int>(skeleton.Data().Skins().size());
    // With first 0 and end 6, two skins cut end to 2 and leave indexes 0 and 1; no skins cut it to
    // 0, which fails the check below.
    end = std::min(end, count);
    if (end <= first) {
        Log::Error(fmt::format("{} has {} skins, needs more than {}", className, count, first));
        return std::nullopt;
    }
    // The draw comes after the range check, so a miss takes no number from the seeded sequence.
    const int index = platform::core::RunContext::Current().Rand().Range(first, end);
    skeleton.GetSkeleton().SetSkin(index);
    skeleton.GetSkeleton().SetSlotsToSetupPose();
    return index;
}

}  // namespace Ostrevan::PropSkeletons

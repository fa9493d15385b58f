#pragma once
// What the scene props do with their skeletons, with the checks that keep scene data from crashing them:
// finding a skeleton on the prop's object or a named child, setting and queueing animations by name, and
// wearing a skin drawn from the run's random source. Each miss writes one error naming the prop's class
// and does nothing else.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/anim/animation_state.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace Ostrevan::PropSkeletons {

/// The skeleton of `prop`'s object (`child` empty) or of its child `child`; none after
/// "{className}.Awake() no skeleton for {field}".
platform::scene::Handle<platform::anim::SkeletonRenderer> Take(const platform::scene::Component& prop,
                                                               std::string_view child,
                                                               std::string_view className,
                                                               std::string_view field);

/// Sets `animation` on `track`; none without a skeleton, or after "{className} no animation {animation}
/// on {skeleton}" when its data lacks it.
std::shared_ptr<platform::anim::TrackEntry> Set(platform::anim::SkeletonRenderer* skeleton,
                                                std::string_view className, int track,
                                                std::string_view animation, bool loop);
/// Queues `animation` on `track` behind what it plays, with the runtime's queue delay; misses as `Set`.
std::shared_ptr<platform::anim::TrackEntry> Add(platform::anim::SkeletonRenderer* skeleton,
                                                std::string_view className, int track,
                                                std::string_view animation, bool loop, float delay);

/// Wears the skin at an index drawn uniformly from [first, end) of the data's skin list and returns the
/// slots to their setup pose. The range is cut to the skins there are; with none in it the skin stays
/// and "{className} has {n} skins, needs more than {first}" is written.
std::optional<int> WearRandomSkin(platform::anim::SkeletonRenderer& skeleton, std::string_view className,
                                  int first, int end);

}  // namespace Ostrevan::PropSkeletons

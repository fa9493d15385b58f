/*
 * Builds the scene's ambient props from tables: each maker hands its class's rows and the class
 * name to MakePropOf, along with a function that fits out the new object from the row it is given.
 * The rows supply child names, clips, sprites and skeletons, while sizes, sorting orders and most
 * positions are set here. The makers only assemble objects; the behaviour lies in the prop classes
 * and in components such as Tripwire.
 */
#include "scenes/ambient_prop_parts.h"

#include <string>

#include "platform/anim/skeleton_renderer.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/scene/sprite_renderer.h"
#include "scenes/prop_part.h"
#include "world/ambient_props.h"
#include "world/tripwire.h"

namespace Ostrevan::Scenes {
namespace {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::scene::Vector3;

/// A source that loops `clip` from the moment the scene starts, at `volume`.
void AddLoopingSource(GameObject& object, std::string_view clip, float volume) {
    auto& source = object.AddComponent<platform::media::AudioSource>();
    source.SetClip(platform::media::AudioClip::Load(clip));
    source.SetLoop(true);
    source.SetVolume(volume);
    source.PlayOnAwake = true;
}

}  // namespace

GameObject& MakeInsectSwarm(std::string_view className, Vector3 position) {
    return MakePropOf(
        InsectSwarm::Rows(), className, "MakeInsectSwarm", nullptr, position,
        [](GameObject& swarm, const InsectSwarmRow& row) {
            // Quiet until the avatar reaches the crossing that wakes the swarm.
            AddLoopingSource(GameObject::Create(std::string(row.AudioChild), &swarm), row.SwarmClip,
                             row.QuietVolume);
            // SwarmZoneRadii is indexed in step with the row's zones, so it needs at least as many
            // entries as the longest Zones list. The zones are not moved, so they differ only in
            // name and radius.
            for (std::size_t i = 0; i < row.Zones.size(); ++i) {
                GameObject& zone = GameObject::Create(std::string(row.Zones[i].Child), &swarm);
                auto& area = zone.AddComponent<platform::physics::CircleCollider2D>();
                area.Radius = SwarmZoneRadii[i];
                area.IsTrigger = true;
                zone.AddComponent<Tripwire>();
            }
            for (std::size_t i = 0; i < row.Bugs.size(); ++i) {
                GameObject& bug = GameObject::Create(std::string(row.Bugs[i].Child), &swarm);
                // Sets the bugs one unit apart in a zigzag: bugs 0, 1 and 2 sit at (-1, 0), (0,
                // 0.5) and (1, 0). The index is cast before 1 is subtracted; as an unsigned
                // number, 0 - 1 would wrap to a huge value.
                bug.GetTransform().SetLocalPosition(
                    {static_cast<float>(i) - 1, 0.5f * static_cast<float>(i % 2), 0});
                bug.AddComponent<platform::anim::WorldSkeleton>(row.Bugs[i].Skeleton).SortingOrder = 6;
            }
        });
}

GameObject& MakeTimedTrain(std::string_view className, Vector3 position) {
    return MakePropOf(TimedTrain::Rows(), className, "MakeTimedTrain", nullptr, position,
                      [](GameObject& train, const TimedTrainRow& row) {
                          // Scaling the root scales the carriages with it, as they are its child.
                          train.GetTransform().SetLocalScale({TrainScale, TrainScale, 1});
                          AddPropTrigger(train, {40, 40});
                          GameObject& carriages = GameObject::Create(std::string(row.CarriagesName), &train);
                          auto& sprite = carriages.AddComponent<platform::scene::SpriteRenderer>();
                          sprite.SetSprite(row.CarriagesSprite);
                          sprite.SetSortingOrder(6);
                      });
}

GameObject& MakeAmbience(std::string_view className, Vector3 position) {
    return MakePropOf(Ambience::Rows(), className, "MakeAmbience", nullptr, position,
                      [](GameObject& prop, const AmbienceRow& row) {
                          // Skeleton and clip are independent: a row with only a clip gets no
                          // trigger, and one with only a skeleton gets no source. A row with
                          // ducking starts at its Closed volume, the others at full volume.
                          if (!row.Skeleton.empty()) {
                              prop.AddComponent<platform::anim::WorldSkeleton>(row.Skeleton).SortingOrder = 6;
                              AddPropTrigger(prop, {3, 3});
                          }
                          if (!row.Clip.empty())
                              AddLoopingSource(prop, row.Clip, row.Ducking ? row.Ducking->Closed : 1);
                      });
}

GameObject& MakeFootstepArea(std::string_view className, Vector3 position, Vector2 size) {
    // The row goes unused here, since the trigger's size comes from the caller.
    return MakePropOf(FootstepArea::Rows(), className, "MakeFootstepArea", nullptr, position,
                      [size](GameObject& area, const FootstepAreaRow&) { AddPropTrigger(area, size); });
}

}  // namespace Ostrevan::Scenes

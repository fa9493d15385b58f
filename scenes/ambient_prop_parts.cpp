#include "scenes/ambient_prop_parts.h"

#include <fmt/format.h>

#include <span>
#include <string>

#include "platform/anim/skeleton_renderer.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/scene/sprite_renderer.h"
#include "state/log.h"
#include "world/ambient_props.h"
#include "world/family_registry.h"
#include "world/tripwire.h"

namespace Ostrevan::Scenes {
namespace {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::scene::Vector3;

/// The prop's object, named like the class's last segment, at `position`.
GameObject& PropObject(std::string_view className, Vector3 position) {
    const std::size_t last = className.rfind("::");
    GameObject& object = GameObject::Create(
        std::string(last == std::string_view::npos ? className : className.substr(last + 2)));
    object.GetTransform().SetPosition(position);
    return object;
}

/// The row of `className` in a shape's table, or none (logged for `part`).
template <class Row>
const Row* FindRow(std::span<const Row> rows, std::string_view className, std::string_view part) {
    for (const Row& row : rows)
        if (row.ClassName == className) return &row;
    Log::Error(fmt::format("{}() no class {}", part, className));
    return nullptr;
}

void AddTrigger(GameObject& object, Vector2 size) {
    auto& trigger = object.AddComponent<platform::physics::BoxCollider2D>();
    trigger.Size = size;
    trigger.IsTrigger = true;
}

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
    GameObject& swarm = PropObject(className, position);
    const InsectSwarmRow* row = FindRow(InsectSwarm::Rows(), className, "MakeInsectSwarm");
    if (!row) return swarm;
    // Quiet until the avatar reaches the innermost crossing that wakes the swarm.
    AddLoopingSource(GameObject::Create(std::string(row->AudioChild), &swarm), row->SwarmClip,
                     row->QuietVolume);
    for (std::size_t i = 0; i < row->Zones.size(); ++i) {
        GameObject& zone = GameObject::Create(std::string(row->Zones[i].Child), &swarm);
        auto& area = zone.AddComponent<platform::physics::CircleCollider2D>();
        area.Radius = SwarmZoneRadii[i];
        area.IsTrigger = true;
        zone.AddComponent<Tripwire>();
    }
    for (std::size_t i = 0; i < row->Bugs.size(); ++i) {
        GameObject& bug = GameObject::Create(std::string(row->Bugs[i].Child), &swarm);
        bug.GetTransform().SetLocalPosition({static_cast<float>(i) - 1, 0.5f * static_cast<float>(i % 2), 0});
        bug.AddComponent<platform::anim::WorldSkeleton>(row->Bugs[i].Skeleton).SortingOrder = 6;
    }
    FamilyRegistry::AddComponent(swarm, className);
    return swarm;
}

GameObject& MakeTimedTrain(std::string_view className, Vector3 position) {
    GameObject& train = PropObject(className, position);
    const TimedTrainRow* row = FindRow(TimedTrain::Rows(), className, "MakeTimedTrain");
    if (!row) return train;
    train.GetTransform().SetLocalScale({TrainScale, TrainScale, 1});
    AddTrigger(train, {40, 40});
    GameObject& carriages = GameObject::Create(std::string(row->CarriagesName), &train);
    auto& sprite = carriages.AddComponent<platform::scene::SpriteRenderer>();
    sprite.SetSprite(row->CarriagesSprite);
    sprite.SetSortingOrder(6);
    FamilyRegistry::AddComponent(train, className);
    return train;
}

GameObject& MakeAmbience(std::string_view className, Vector3 position) {
    GameObject& prop = PropObject(className, position);
    const AmbienceRow* row = FindRow(Ambience::Rows(), className, "MakeAmbience");
    if (!row) return prop;
    if (!row->Skeleton.empty()) {
        prop.AddComponent<platform::anim::WorldSkeleton>(row->Skeleton).SortingOrder = 6;
        AddTrigger(prop, {3, 3});
    }
    if (!row->Clip.empty()) AddLoopingSource(prop, row->Clip, row->Ducking ? row->Ducking->Closed : 1);
    FamilyRegistry::AddComponent(prop, className);
    return prop;
}

GameObject& MakeFootstepArea(std::string_view className, Vector3 position, Vector2 size) {
    GameObject& area = PropObject(className, position);
    if (!FindRow(FootstepArea::Rows(), className, "MakeFootstepArea")) return area;
    AddTrigger(area, size);
    FamilyRegistry::AddComponent(area, className);
    return area;
}

}  // namespace Ostrevan::Scenes

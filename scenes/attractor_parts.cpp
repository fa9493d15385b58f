/*
 * Builds a hotspot's attractor from the row its class name finds: skeletons first, then audio
 * children, then the hotspot, then the registered class. Children are looked up by name before
 * they are made, so entries of a row that share a name share one object. Without a row the hotspot
 * is still built, on an otherwise bare object.
 */
#include "scenes/attractor_parts.h"

#include <fmt/format.h>

#include <string>

#include "platform/anim/skeleton_renderer.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "scenes/hotspot_parts.h"
#include "state/log.h"
#include "world/family_registry.h"
#include "world/hotspot_attractors.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;

namespace {

/// Attractors draw just behind the hotspot pins and in front of the ground.
constexpr int AttractorOrder = 4;

GameObject& ChildNamed(GameObject& parent, std::string_view name) {
    if (platform::scene::Transform* found = parent.GetTransform().Find(name)) return found->GetGameObject();
    return GameObject::Create(std::string(name), &parent);
}

// Skips sounds of other kinds. A child that already has a source keeps it: if the attract sound
// and a ducked sound name the same child, the attract sound's clip and loop setting stay.
void AddAudioChild(GameObject& attractor, const AttractorSound& sound) {
    if (sound.Source != AttractorSound::Kind::ChildSource) return;
    GameObject& child = ChildNamed(attractor, sound.Name);
    if (child.GetComponent<platform::media::AudioSource>()) return;
    auto& source = child.AddComponent<platform::media::AudioSource>();
    source.SetClip(platform::media::AudioClip::Load(sound.Clip));
    source.PlayOnAwake = sound.Ambient;
    source.SetLoop(sound.Ambient);
}

}  // namespace

HotspotController& MakeAttractedHotspot(GameObject& group, Hotspot hotspot, platform::scene::Vector3 position,
                                        std::string_view className) {
    GameObject& attractor = GameObject::Create(std::string(ShortClassName(className)), &group);
    attractor.GetTransform().SetPosition(position);

    const AttractorRow* row = HotspotAttractor::FindRow(className);
    if (!row) {
        Log::Error(fmt::format("MakeAttractedHotspot() no attractor class {}", className));
    } else {
        for (const AttractorSkeleton& skeleton : row->Skeletons) {
            // An empty child name puts the skeleton on the attractor itself.
            GameObject& carrier = skeleton.Child.empty() ? attractor : ChildNamed(attractor, skeleton.Child);
            carrier.AddComponent<platform::anim::WorldSkeleton>(skeleton.Asset).SortingOrder = AttractorOrder;
        }
        AddAudioChild(attractor, row->AttractSound);
        for (const AttractorSound& sound : row->Ducked) AddAudioChild(attractor, sound);
    }
    HotspotController& controller = MakeHotspot(attractor, hotspot, position);
    // The class goes on last, once the skeletons, audio and hotspot exist; an unknown class is not
    // attached.
    if (row) FamilyRegistry::AddComponent(attractor, className);
    return controller;
}

}  // namespace Ostrevan::Scenes

#pragma once
// ZoneProp: the scene props that play their event animation while the explorer avatar stands in their
// "Tripwire" zone (the bike, the duck, the ship, the snowmen, the crocodiles, the snake tree and the
// field stumps), one class per row of the table, registered under the row's class name.
//
// Set-up: a row with an instance registers it (`Instance(className)`; a second live one logs "Multiple
// instances detected" and takes over); the prop takes its skeletons (its own object's or its named
// children's) and assigns the actions of its child "Tripwire", replacing any earlier listener. On its
// first frame, and at each completion of an event, it plays again: with the avatar in the zone the next
// event name once on track 0, else the idle looping. Entering during an event changes nothing; leaving
// lets it finish, and the idle follows. With several skeletons the pacer's event carries the completion
// and the others queue their idle behind their event. A row with a snap sound plays it that many ms into
// each event start while the avatar is still in the zone. A missing skeleton, zone, animation or sound
// service is logged; what is missing stays still and silent.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/anim/skeleton_renderer.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "state/enums.h"
#include "world/family.h"

namespace Ostrevan {

/// Where a zone prop finds one of its skeletons.
struct ZonePropSkeleton {
    /// The class's name for the skeleton ("bike"), used in its messages.
    std::string_view Field;
    /// The child that carries it; empty for the prop's own object.
    std::string_view Child;
};

/// One zone prop class.
struct ZonePropRow {
    /// "Ostrevan::{Location}::{Class}".
    std::string_view ClassName;
    Ostrevan::Location Location;
    /// The skeleton asset the scene gives each of the prop's skeletons.
    std::string_view SkeletonName;
    std::array<ZonePropSkeleton, 3> Skeletons;
    std::size_t SkeletonCount;
    /// The skeleton whose event carries the completion; the others queue the idle behind their event.
    std::size_t Pacer;
    /// The event animations in playing order (track 0, once).
    std::array<std::string_view, 2> EventAnimations;
    std::size_t EventCount;
    /// The prop plays its one event name and keeps no index.
    bool FixedName;
    /// The idle (track 0, looping).
    std::string_view Idle;
    /// The prop registers its class's instance.
    bool RegistersInstance;
    /// Played `SnapDelayMs` into each event start while the avatar stays; empty for none.
    std::string_view SnapSound;
    int SnapDelayMs;

    std::span<const ZonePropSkeleton> SkeletonList() const { return {Skeletons.data(), SkeletonCount}; }
    std::span<const std::string_view> Events() const { return {EventAnimations.data(), EventCount}; }
};

class ZoneProp : public platform::scene::Component {
public:
    static constexpr std::string_view ZoneName = "Tripwire";

    explicit ZoneProp(const ZonePropRow& row) : row(row) {}

    /// The table, one row per class.
    static std::span<const ZonePropRow> Rows();
    /// The registry entries of the table.
    static std::span<const FamilyClass> Classes();
    /// The registered instance of `className` (a row that registers one), or none.
    static ZoneProp* Instance(std::string_view className);

    const ZonePropRow& Row() const { return row; }
    bool InZone() const { return inZone; }
    /// True from an event's start to its completion.
    bool IsAnimating() const { return isAnimating; }
    /// The index of the next event name (stays 0 for a fixed name).
    int AnimationIndex() const { return animationIndex; }

protected:
    void Awake() override;
    void Start() override;

private:
    void HandlePlayerEnter();
    void HandlePlayerExit();
    void PlayAnimations();
    void HandleEventComplete(platform::anim::TrackEntry& entry);
    /// The crocodiles' snap: the row's snap sound `delayMs` from now, if the avatar is still in the zone.
    platform::core::Task<> PlayCrocOpenSound(int delayMs);
    /// Sets `animation` on track 0 of skeleton `index`; none (logged) when the skeleton or animation is
    /// missing.
    std::shared_ptr<platform::anim::TrackEntry> Play(std::size_t index, std::string_view animation,
                                                     bool loop);

    const ZonePropRow& row;
    bool inZone = false;
    bool isAnimating = false;
    int animationIndex = 0;
    std::array<platform::scene::Handle<platform::anim::SkeletonRenderer>, 3> skeletons;
};

}  // namespace Ostrevan

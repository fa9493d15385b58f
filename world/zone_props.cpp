/*
 * Plays props that idle until the avatar steps into their zone, then repeat an event animation for
 * as long as it stays. A constant table describes each prop class, and one component runs them all
 * from its row. Awake takes the skeletons and hooks up the zone; after that Start, the enter
 * handler and the end of each event all go through PlayAnimations, which picks idle or event from
 * `inZone`. `isAnimating` keeps a running event from being restarted or cut short.
 */
#include "world/zone_props.h"

#include <fmt/format.h>

#include "platform/core/delay.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "shell/audio_manager.h"
#include "state/log.h"
#include "world/prop_skeletons.h"
#include "world/tripwire.h"

namespace Ostrevan {
namespace {

// `Pacer` indexes the skeletons and must stay below `SkeletonCount`, as Awake fills no slot beyond
// it. An empty snap sound means none is played.
constexpr std::array<ZonePropRow, 8> rows{{
    {"Ostrevan::City::Bike",
     Location::City,
     "CityBike",
     {{{"bike", ""}}},
     1,
     0,
     {"buildEvent"},
     1,
     false,
     "buildIdle",
     true,
     "",
     0},
    {"Ostrevan::City::Duck",
     Location::City,
     "CityDuck",
     {{{"duck", ""}}},
     1,
     0,
     {"buildEvent"},
     1,
     false,
     "buildIdle",
     false,
     "",
     0},
    {"Ostrevan::Arctic::Ship",
     Location::Arctic,
     "ArcticShip",
     {{{"ship", ""}}},
     1,
     0,
     {"buildEvent"},
     1,
     true,
     "buildIdle",
     true,
     "",
     0},
    {"Ostrevan::Arctic::Snowmen",
     Location::Arctic,
     "ArcticSnowmen",
     {{{"snowmen", "Snowmen"}}},
     1,
     0,
     {"buildEvent"},
     1,
     false,
     "buildIdle",
     false,
     "",
     0},
    {"Ostrevan::Rainforest::Crocodile",
     Location::Rainforest,
     "RainforestCrocodile",
     {{{"crocodile", ""}}},
     1,
     0,
     {"Action2"},
     1,
     false,
     "Idle",
     true,
     "CrocodileOpen",
     1800},
    {"Ostrevan::Serengeti::Crocodile",
     Location::Serengeti,
     "SerengetiCrocodile",
     {{{"crocodile", ""}}},
     1,
     0,
     {"Action2"},
     1,
     false,
     "Idle",
     true,
     "CrocodileOpen",
     1800},
    {"Ostrevan::Rainforest::SnakeTree",
     Location::Rainforest,
     "RainforestSnakeTree",
     {{{"snakeTree", "SnakeTree"}}},
     1,
     0,
     {"buildEvent"},
     1,
     true,
     "buildIdle",
     false,
     "",
     0},
    // The middle stump paces the cycle; the outer two restart their event with each one.
    {"Ostrevan::Rainforest::FieldStumps",
     Location::Rainforest,
     "RainforestStump",
     {{{"stump1", "Stump1"}, {"stump2", "Stump2"}, {"stump3", "Stump3"}}},
     3,
     1,
     {"Event"},
     1,
     true,
     "Idle",
     false,
     "",
     0},
}};

constexpr auto classes = FamilyClasses<ZoneProp, rows>("ZoneProp");

}  // namespace

std::span<const ZonePropRow> ZoneProp::Rows() {
    return rows;
}

std::span<const FamilyClass> ZoneProp::Classes() {
    return classes;
}

ZoneProp* ZoneProp::Instance(std::string_view className) {
    return FamilyInstances<ZoneProp>::Instance(className);
}

void ZoneProp::Awake() {
    if (row.RegistersInstance) FamilyInstances<ZoneProp>::Register(row.ClassName, *this);
    for (std::size_t i = 0; i < row.SkeletonCount; ++i)
        skeletons[i] =
            PropSkeletons::Take(*this, row.Skeletons[i].Child, row.ClassName, row.Skeletons[i].Field);

    platform::scene::Transform* zoneObject = GetTransform().Find(ZoneName);
    // Without a zone no enter or exit call is hooked up here, but the skeletons are already taken
    // and Start still plays them.
    Tripwire* zone = zoneObject ? zoneObject->GetGameObject().GetComponent<Tripwire>() : nullptr;
    if (!zone) {
        Log::Error(fmt::format("{}.Awake() no zone {}", row.ClassName, ZoneName));
        return;
    }
    zone->Listen(*this, &ZoneProp::HandlePlayerEnter, &ZoneProp::HandlePlayerExit);
}

void ZoneProp::Start() {
    PlayAnimations();
}

void ZoneProp::HandlePlayerEnter() {
    inZone = true;
    PlayAnimations();
}

// Leaving only clears the flag: a running event plays to its end, and its completion then brings
// back the idle.
void ZoneProp::HandlePlayerExit() {
    inZone = false;
}

void ZoneProp::PlayAnimations() {
    if (isAnimating) return;
    if (!inZone) {
        for (std::size_t i = 0; i < row.SkeletonCount; ++i) Play(i, row.Idle, true);
        return;
    }
    // The index steps through the events and wraps, so two events would run 0, 1, 0. The count
    // must not be zero, because it is the divisor. A fixed name uses the first event and leaves
    // the index alone.
    const std::string_view name =
        row.EventAnimations[row.FixedName ? 0 : static_cast<std::size_t>(animationIndex)];
    if (!row.FixedName) animationIndex = (animationIndex + 1) % static_cast<int>(row.EventCount);
    if (!row.SnapSound.empty()) platform::core::Forget(PlayCrocOpenSound(row.SnapDelayMs));
    // The others get a looping idle queued behind the event, which covers the wait if they finish
    // before the pacer. For the stumps these are indexes 0 and 2, with 1 pacing.
    for (std::size_t i = 0; i < row.SkeletonCount; ++i)
        if (i != row.Pacer && Play(i, name, false))
            PropSkeletons::Add(skeletons[i].Get(), row.ClassName, 0, row.Idle, true, 0);
    const auto paced = Play(row.Pacer, name, false);
    // Without the pacer's event nothing would ever complete, so the prop is not marked as animating.
    if (!paced) return;
    isAnimating = true;
    paced->Complete().Add(this, &ZoneProp::HandleEventComplete);
}

// The flag has to be cleared first, or PlayAnimations would return at once and the cycle would
// stop.
void ZoneProp::HandleEventComplete(platform::anim::TrackEntry&) {
    isAnimating = false;
    PlayAnimations();
}

// The zone is checked again after the delay, so a crocodile whose visitor is gone at 1800 ms stays
// silent.
platform::core::Task<> ZoneProp::PlayCrocOpenSound(int delayMs) {
    co_await platform::core::Delay(delayMs);
    if (!inZone) co_return;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySound(row.SnapSound);
    else
        Log::Error(fmt::format("{}.PlayCrocOpenSound() no audio for {}", row.ClassName, row.SnapSound));
}

std::shared_ptr<platform::anim::TrackEntry> ZoneProp::Play(std::size_t index, std::string_view animation,
                                                           bool loop) {
    return PropSkeletons::Set(skeletons[index].Get(), row.ClassName, 0, animation, loop);
}

}  // namespace Ostrevan

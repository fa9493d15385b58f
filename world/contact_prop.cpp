/*
 * Holds the table of prop classes and the one behaviour they share. The registry entries are built
 * from the rows at compile time, and both are handed out as spans over static storage. A touch
 * starts the event animation and sets isAnimating; the completion callback clears it and starts
 * the idle loop, after which a touch counts again.
 */
#include "world/contact_prop.h"

#include <fmt/format.h>

#include <array>

#include "platform/scene/game_object.h"
#include "state/log.h"
#include "world/player1.h"

namespace Ostrevan {
namespace {

// The count must match the table: a tenth row fails to compile at 9, while too high a count would
// leave blank rows at the end.
constexpr std::array<ContactPropRow, 9> rows{{
    {"Ostrevan::City::Police", Location::City, "police"},
    {"Ostrevan::City::Swing", Location::City, "swing"},
    {"Ostrevan::Serengeti::Swing", Location::Serengeti, "swing"},
    // New York City's officers belong to no location's namespace.
    {"Ostrevan::NYCPolice", std::nullopt, "police"},
    {"Ostrevan::GreatBarrierReef::ClownFish", Location::GreatBarrierReef, "clownFish"},
    {"Ostrevan::GreatBarrierReef::JohnDoryFish", Location::GreatBarrierReef, "johnDoryFish"},
    {"Ostrevan::GreatBarrierReef::ParrotFish", Location::GreatBarrierReef, "parrotFish"},
    {"Ostrevan::GreatBarrierReef::Seahorse", Location::GreatBarrierReef, "seahorse"},
    {"Ostrevan::GreatBarrierReef::SturgeonFish", Location::GreatBarrierReef, "sturgeonFish"},
}};

constexpr auto classes = FamilyClasses<ContactProp, rows>("ContactProp");

}  // namespace

std::span<const ContactPropRow> ContactProp::Rows() {
    return rows;
}

std::span<const FamilyClass> ContactProp::Classes() {
    return classes;
}

void ContactProp::Awake() {
    skeleton = GetComponent<platform::anim::SkeletonRenderer>();
    if (!skeleton) Log::Error(fmt::format("{}.Awake() no skeleton for {}", row.ClassName, row.SkeletonField));
}

void ContactProp::OnTriggerEnter2D(platform::physics::Collider2D& other) {
    if (!Player1::IsPlayer(other) || isAnimating || !skeleton) return;
    const auto entry = skeleton->GetAnimationState().SetAnimation(0, EventAnimation, false);
    isAnimating = true;
    // Hooked on this entry alone, so the idle loop, which gets its own entry, does not call back.
    entry->Complete().Add(this, &ContactProp::HandleEventComplete);
}

void ContactProp::HandleEventComplete(platform::anim::TrackEntry&) {
    isAnimating = false;
    if (skeleton) skeleton->GetAnimationState().SetAnimation(0, IdleAnimation, true);
}

}  // namespace Ostrevan

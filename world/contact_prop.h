#pragma once
// ContactProp: the scene props that play one event animation per touch of the explorer avatar (police
// officers, swings, reef fish). One class per row of the table, registered under the row's class name.
//
// When set up, the prop takes the skeleton of its own object; nothing is set on its first frame, so until
// the first touch the skeleton shows what the scene gives it. When a collider enters the prop's own
// trigger and it is the avatar's own collider (`Player1::IsPlayer`; its "CollectionCollider" child is not)
// while no event plays: "buildEvent" once on track 0; at its completion "buildIdle" loops on track 0 and
// the prop answers the next touch. A touch during the event and leaving the trigger do nothing. A prop
// whose object has no skeleton logs "{class}.Awake() no skeleton for {field}" and never animates.

#include <optional>
#include <span>
#include <string_view>

#include "platform/anim/skeleton_renderer.h"
#include "platform/physics/contact_handlers.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "state/enums.h"
#include "world/family.h"

namespace Ostrevan {

/// One contact prop class.
struct ContactPropRow {
    /// "Ostrevan::{Location}::{Class}", or "Ostrevan::{Class}" for a prop of no location.
    std::string_view ClassName;
    /// The location whose namespace holds the class.
    std::optional<Ostrevan::Location> Location;
    /// The class's name for its skeleton ("police"), used in its messages.
    std::string_view SkeletonField;
};

class ContactProp : public platform::scene::Component, public platform::physics::ITriggerHandler {
public:
    static constexpr std::string_view EventAnimation = "buildEvent";
    static constexpr std::string_view IdleAnimation = "buildIdle";

    explicit ContactProp(const ContactPropRow& row) : row(row) {}

    /// The table, one row per class.
    static std::span<const ContactPropRow> Rows();
    /// The registry entries of the table.
    static std::span<const FamilyClass> Classes();

    const ContactPropRow& Row() const { return row; }
    /// True from a touch's event start to its completion.
    bool IsAnimating() const { return isAnimating; }

protected:
    void Awake() override;
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;

private:
    void HandleEventComplete(platform::anim::TrackEntry& entry);

    const ContactPropRow& row;
    bool isAnimating = false;
    platform::scene::Handle<platform::anim::SkeletonRenderer> skeleton;
};

}  // namespace Ostrevan

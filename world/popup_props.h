#pragma once
// PopupProp: the scene props whose creature goes in as the explorer avatar comes and out as it goes (the
// igloo walrus, the polar bear and the seal), one class per row of the table, registered under the row's
// class name.
//
// Set-up: the prop takes its skeleton (its own object's or its named child's); a row that redraws its
// skin reads the skin list then. On its first frame it sets the row's first animation (none for a row
// without one). When the avatar's own collider (`Player1::IsPlayer`) enters its trigger it sets the
// row's "in" animation, and when it leaves, the "out" one; every animation plays once on track 0, so the
// creature rests in the last pose of each. A redrawing row first wears a skin drawn from the second to
// the last of its list (never the first) with the slots back in their setup pose; a taunting row then
// runs its taunt loop (`PlayIdleLoop`): the idle queued looping behind what plays, and the taunt queued
// once behind it after 0 to 4 whole seconds, whose completion runs the loop again. Leaving drops the
// queue and so ends the loop. A missing skeleton or animation is logged and leaves the creature still.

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

/// One pop-up prop class.
struct PopupPropRow {
    /// "Ostrevan::{Location}::{Class}".
    std::string_view ClassName;
    Ostrevan::Location Location;
    /// The class's name for its skeleton ("walrus"), used in its messages.
    std::string_view SkeletonField;
    /// The skeleton asset the scene gives the prop.
    std::string_view SkeletonName;
    /// The child that carries the skeleton; empty for the prop's own object.
    std::string_view SkeletonChild;
    /// Set on the first frame; empty for nothing.
    std::string_view FirstFrame;
    std::string_view In;
    std::string_view Out;
    /// The avatar's entry first wears a skin drawn from the second of the list to the last.
    bool RedrawsSkin;
    /// The taunt loop after the entry: the idle (looping) and the taunt (once); empty for none.
    std::string_view TauntIdle;
    std::string_view Taunt;
    /// The taunt's queue delay is a whole number of seconds from 0 to this.
    int MaxTauntDelaySeconds;
};

class PopupProp : public platform::scene::Component, public platform::physics::ITriggerHandler {
public:
    explicit PopupProp(const PopupPropRow& row) : row(row) {}

    /// The table, one row per class.
    static std::span<const PopupPropRow> Rows();
    /// The registry entries of the table.
    static std::span<const FamilyClass> Classes();

    const PopupPropRow& Row() const { return row; }
    /// The index of the skin the last entry drew, none before the first.
    std::optional<int> SkinIndex() const { return skinIndex; }

protected:
    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
    void OnTriggerExit2D(platform::physics::Collider2D& other) override;

private:
    /// The taunt loop: the idle behind what plays, then the taunt after a random wait, then again.
    void PlayIdleLoop();
    void HandleTauntComplete(platform::anim::TrackEntry& entry);
    std::shared_ptr<platform::anim::TrackEntry> Play(std::string_view animation);

    const PopupPropRow& row;
    std::optional<int> skinIndex;
    platform::scene::Handle<platform::anim::SkeletonRenderer> skeleton;
};

}  // namespace Ostrevan

/*
 * Turns the avatar's trigger contacts into animations on track 0, with one class for all the
 * creatures and their differences read from a table of rows. Awake finds the skeleton that the
 * later calls play on, so it has to run before Start or a contact. Each entry or exit replaces
 * what track 0 holds. For a row with a taunt, the end of one taunt queues the next idle and taunt,
 * so the loop feeds itself until an exit replaces it.
 */
#include "world/popup_props.h"

#include <array>
#include <limits>

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "world/player1.h"
#include "world/prop_skeletons.h"

namespace Ostrevan {
namespace {

constexpr std::array<PopupPropRow, 3> rows{{
    {"Ostrevan::Arctic::IglooWalrus", Location::Arctic, "walrus", "ArcticIglooWalrus", "", "buildPopUpOut",
     "buildPopUpIn", "buildPopUpOut", false, "", "", 0},
    {"Ostrevan::Arctic::PolarBear", Location::Arctic, "polarBear", "ArcticPolarBear", "PolarBear", "",
     "buildPopUpIn", "buildPopUpOut", false, "", "", 0},
    {"Ostrevan::Arctic::Seal", Location::Arctic, "seal", "ArcticSeal", "", "buildOut", "buildIn", "buildOut",
     true, "buildIdle", "idleTaunt", 4},
}};

constexpr auto classes = FamilyClasses<PopupProp, rows>("PopupProp");

}  // namespace

std::span<const PopupPropRow> PopupProp::Rows() {
    return rows;
}

std::span<const FamilyClass> PopupProp::Classes() {
    return classes;
}

void PopupProp::Awake() {
    skeleton = PropSkeletons::Take(*this, row.SkeletonChild, row.ClassName, row.SkeletonField);
}

void PopupProp::Start() {
    if (!row.FirstFrame.empty()) Play(row.FirstFrame);
}

void PopupProp::OnTriggerEnter2D(platform::physics::Collider2D& other) {
    if (!Player1::IsPlayer(other)) return;
    if (row.RedrawsSkin && skeleton) {
        // An empty result keeps the earlier skinIndex, and the "in" animation plays either way.
        if (const auto drawn =
                PropSkeletons::WearRandomSkin(*skeleton, row.ClassName, 1, std::numeric_limits<int>::max()))
            skinIndex = drawn;
    }
    Play(row.In);
    if (!row.Taunt.empty()) PlayIdleLoop();
}

void PopupProp::OnTriggerExit2D(platform::physics::Collider2D& other) {
    if (Player1::IsPlayer(other)) Play(row.Out);
}

void PopupProp::PlayIdleLoop() {
    // Range excludes its upper bound, so the + 1 lets a maximum of 4 draw 0, 1, 2, 3 or 4.
    const int delay = platform::core::RunContext::Current().Rand().Range(0, row.MaxTauntDelaySeconds + 1);
    PropSkeletons::Add(skeleton.Get(), row.ClassName, 0, row.TauntIdle, true, 0);
    const auto taunt =
        PropSkeletons::Add(skeleton.Get(), row.ClassName, 0, row.Taunt, false, static_cast<float>(delay));
    // With no entry there is no completion to wait for, so a missing taunt stops the loop here.
    if (taunt) taunt->Complete().Add(this, &PopupProp::HandleTauntComplete);
}

void PopupProp::HandleTauntComplete(platform::anim::TrackEntry&) {
    PlayIdleLoop();
}

std::shared_ptr<platform::anim::TrackEntry> PopupProp::Play(std::string_view animation) {
    return PropSkeletons::Set(skeleton.Get(), row.ClassName, 0, animation, false);
}

}  // namespace Ostrevan

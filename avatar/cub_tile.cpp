/*
 * Finds a card's parts, fills them from a cub and follows that cub's changes. Awake and SetupCub
 * both go through FindParts, so either may come first. Dress writes the look and the name, both at
 * setup and for a change that is let through, while the animation is started only by SetupCub and
 * PlaySmile.
 */
#include "avatar/cub_tile.h"

#include <fmt/format.h>

#include "avatar/cub_skeleton.h"
#include "platform/core/delay.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "state/cub.h"
#include "state/log.h"

namespace Ostrevan {

using platform::scene::Transform;

void CubTile::Awake() {
    FindParts();
}

void CubTile::FindParts() {
    if (partsFound) return;
    // Set before the lookups, so a missing part is not searched for again and the click listener
    // is added only once.
    partsFound = true;
    const Transform& root = GetTransform();
    if (row.AvatarPath.empty()) {
        cubSkeleton = GetComponentInChildren<CubSkeleton>(true);
    } else if (Transform* avatar = root.Find(row.AvatarPath)) {
        cubSkeleton = avatar->GetGameObject().GetComponent<CubSkeleton>();
    }
    if (!cubSkeleton) Log::Error(fmt::format("{}: no avatar on '{}'", row.ClassName, Name()));

    if (Transform* name = root.Find(row.NamePath))
        nameText = row.NameUnder ? name->GetGameObject().GetComponentInChildren<platform::ui::Text>(true)
                                 : name->GetGameObject().GetComponent<platform::ui::Text>();
    if (!nameText)
        Log::Error(fmt::format("{}: no name text '{}' on '{}'", row.ClassName, row.NamePath, Name()));

    Transform* button = root.Find(row.ButtonPath);
    auto* clicks = button ? button->GetGameObject().GetComponent<platform::ui::Button>() : nullptr;
    if (clicks)
        clicks->OnClick().AddListener(this, &CubTile::HandleButtonClick);
    else
        Log::Error(fmt::format("{}: no button '{}' on '{}'", row.ClassName, row.ButtonPath, Name()));
}

void CubTile::SetupCub(std::shared_ptr<Cub> value) {
    if (!value) {
        Log::Error(fmt::format("{}.SetupCub() no cub", row.ClassName));
        return;
    }
    FindParts();
    cub = std::move(value);
    OnSetupCub(*cub);
    Dress(*cub);
    if (CubSkeleton* avatar = cubSkeleton.Get())
        if (auto* state = avatar->AnimationState()) state->SetAnimation(0, StillAnimation, false);
    // Subscribing last means the card is dressed before a change can call back.
    cubChanged = cub->OnChanged().Subscribe(this, &CubTile::HandleCubChanged);
}

void CubTile::Dress(const Cub& look) {
    if (CubSkeleton* avatar = cubSkeleton.Get()) avatar->SetupCub(look);
    if (platform::ui::Text* text = nameText.Get()) text->SetText(look.Name);
}

void CubTile::HandleCubChanged(Cub& changed) {
    const bool shown = IsActiveAndEnabled();
    if (row.LogsChange)
        Log::Info(fmt::format("{}.OnCubChanged() {}", row.ClassName, shown ? "True" : "False"));
    // A change that arrives while the card is hidden is not kept for later; the next shown change
    // or SetupCub updates the card.
    if (shown) Dress(changed);
}

platform::core::Task<> CubTile::PlaySmile() {
    // This is no coroutine: the animation starts at the call, even if the task is not awaited, and
    // the task is just the delay.
    if (CubSkeleton* avatar = cubSkeleton.Get())
        if (auto* state = avatar->AnimationState()) state->SetAnimation(0, SelectedAnimation, false);
    return platform::core::Delay(SmileMs);
}

}  // namespace Ostrevan

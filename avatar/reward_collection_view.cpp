/*
 * Fills a grid with one picture per id and passes the back click on to whoever opened the view.
 * One template serves both collections: the id type selects a constant row, and that row supplies
 * the sprite lookup, the ownership test and the two opening side effects. Setup finds the grid,
 * each opening resets the state and rebuilds the cells, and a back click ends the cycle.
 */
#include "avatar/reward_collection_view.h"

#include <fmt/format.h>

#include "avatar/location_cutscenes.h"
#include "avatar/reward_sprites.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "shell/wire_button.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

namespace {

/// The two collections' differences, one row each.
constexpr CollectionRow<BadgeId, BadgeCollectionViewArgs> badgeRow{
    "BadgeCollectionView", &RewardSprites::GetBadgeSprite, &RewardList::HasBadge, true, true};
constexpr CollectionRow<CardId, CardCollectionViewArgs> cardRow{
    "CardCollectionView", &RewardSprites::GetCardSprite, &RewardList::HasCard, false, false};

// The argument's value is unused; its type alone picks the overload, which is why callers pass
// Id{}.
const CollectionRow<BadgeId, BadgeCollectionViewArgs>& Row(BadgeId) {
    return badgeRow;
}
const CollectionRow<CardId, CardCollectionViewArgs>& Row(CardId) {
    return cardRow;
}

}  // namespace

template <class Id, class Args>
void RewardCollectionView<Id, Args>::Awake() {
    content = FindChild(GetTransform(), "Collection/Viewport/Content");
    WireButton(GetTransform(), "BackButton", this, &RewardCollectionView::HandleBackClick);
}

template <class Id, class Args>
void RewardCollectionView<Id, Args>::OnViewOpen(ViewArgsPtr args) {
    const CollectionRow<Id, Args>& row = Row(Id{});
    if (row.loopsMusic)
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundLoop("MusicUI");
    // HandleBackClick sets this flag and leaves it set, so each opening has to clear it or a
    // reopened view would ignore its back button.
    isBusy = false;
    // The cast gives null both for no arguments and for arguments of another view. The second case
    // is logged here; in both, the back click later reports that it has no action.
    viewArgs = std::dynamic_pointer_cast<const Args>(args);
    if (args && !viewArgs) Log::Error(fmt::format("{}.OnViewOpen() arguments of another view", row.viewName));
    if (platform::scene::GameObject* grid = content.Get()) grid->GetTransform().SetLocalPosition({0, 0, 0});
    if (row.notifiesCutscene) LocationCutscenes::OnCutsceneOpened();
    InitCollection();
}

template <class Id, class Args>
void RewardCollectionView<Id, Args>::InitCollection() {
    platform::scene::GameObject* grid = content.Get();
    if (!grid) return;
    platform::scene::Transform& parent = grid->GetTransform();
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
        platform::scene::Destroy(parent.GetChild(i).GetGameObject());
    const std::shared_ptr<Cub> cub = CubStore::SelectedCub();
    const CollectionRow<Id, Args>& row = Row(Id{});
    for (Id id : EnumValues<Id>()) {
        platform::scene::GameObject& cell = platform::scene::Instantiate(CellTemplate, grid);
        cell.SetName(fmt::format("{}", id));
        auto* image = cell.GetComponent<platform::ui::Image>();
        // A cell without an image stays in the grid, named but without a sprite.
        if (!image) continue;
        image->SetSprite(row.sprite(id));
        // With no cub selected the test fails for each id, so the whole grid keeps the template's
        // material.
        if (cub && ((cub->Rewards).*row.holds)(id)) image->SetMaterial(nullptr);
    }
}

template <class Id, class Args>
void RewardCollectionView<Id, Args>::HandleBackClick() {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    if (viewArgs && viewArgs->OnBackClick)
        viewArgs->OnBackClick();
    else
        Log::Error(fmt::format("{}.HandleBackClick() no back action was given", Row(Id{}).viewName));
}

// The member bodies live in this source file and the header declares these instantiations extern,
// so a further id type needs its own line both here and there.
template class RewardCollectionView<BadgeId, BadgeCollectionViewArgs>;
template class RewardCollectionView<CardId, CardCollectionViewArgs>;

}  // namespace Ostrevan

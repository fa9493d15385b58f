#pragma once
// The badge and card collections ("BadgeCollectionView", "CardCollectionView"): a scrolling grid of every
// badge or card in id order, rebuilt at each opening with the scroll back at the start; a picture the
// selected cub holds loses the template's material (the not-yet-held look). Back runs the opener's
// `OnBackClick` once until the next opening. The two differ only in the row of `CollectionRow` below: the
// badge grid also loops "MusicUI" and silences the location scene.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_manager.h"
#include "shell/view_args.h"
#include "shell/view_interfaces.h"
#include "state/enums.h"

namespace Ostrevan {

class RewardList;

/// One collection's column values.
template <class Id, class Args>
struct CollectionRow {
    const char* viewName;
    std::string (*sprite)(Id);
    bool (RewardList::*holds)(Id) const;
    bool loopsMusic;
    bool notifiesCutscene;
};

template <class Id, class Args>
class RewardCollectionView : public platform::scene::Component, public IViewOpen {
public:
    /// Set with the scene: one grid cell, an object with an image.
    platform::scene::Prefab CellTemplate;

    void OnViewOpen(ViewArgsPtr args) override;
    void InitCollection();
    void HandleBackClick();

    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;

private:
    platform::scene::Handle<platform::scene::GameObject> content;
    bool isBusy = false;
    std::shared_ptr<const Args> viewArgs;
};

using BadgeCollectionView = RewardCollectionView<BadgeId, BadgeCollectionViewArgs>;
using CardCollectionView = RewardCollectionView<CardId, CardCollectionViewArgs>;

extern template class RewardCollectionView<BadgeId, BadgeCollectionViewArgs>;
extern template class RewardCollectionView<CardId, CardCollectionViewArgs>;

}  // namespace Ostrevan

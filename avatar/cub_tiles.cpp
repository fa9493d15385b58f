/*
 * Gives three kinds of cub card their part paths and click callbacks on top of CubTile, and
 * colours the name tag of one of them by the cub's outfit.
 */
#include "avatar/cub_tiles.h"

#include "avatar/cub_card.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "shell/ui_color.h"
#include "state/cub.h"
#include "state/log.h"

namespace Ostrevan {

// CubTile holds its row by reference, so a row must outlive its cards, as these statics do.
const CubTileRow CubCard::Row{"CubCard", false, "Avatar/Mask/CubUI", "NameText", false, "Button"};
const CubTileRow CubScrollCub::Row{"CubScrollCub", true, {}, "Cub/CubName", true, "Cub"};
const CubTileRow CubScrollCard::Row{"CubScrollCard", true, {}, "Card/NameText", false, "Card/RemoveButton"};

const std::array<Color32, 4> CubScrollCub::NameTagColors{{
    {208, 245, 251, 255},
    {253, 222, 210, 255},
    {197, 244, 216, 255},
    {251, 221, 247, 255},
}};

// Counts from 1: index 1 gives the first colour and 4 the last, while 0 or 5 gets the default.
Color32 CubScrollCub::NameTagColor(std::int32_t outfitColorIndex) {
    if (outfitColorIndex >= 1 && outfitColorIndex <= static_cast<std::int32_t>(NameTagColors.size()))
        return NameTagColors[static_cast<std::size_t>(outfitColorIndex - 1)];
    return DefaultNameTagColor;
}

void CubCard::HandleClick() {
    if (OnClick && GetCub()) OnClick(GetCub());
}

void CubScrollCub::HandleClick() {
    if (OnClick) OnClick(*this);
}

void CubScrollCub::OnSetupCub(const Cub& cub) {
    // Looked up until found, then reused for later cubs.
    if (!nameTag)
        if (platform::scene::Transform* tag = GetTransform().Find("Cub/CubName/Container"))
            nameTag = tag->GetGameObject().GetComponent<platform::ui::Image>();
    if (!nameTag) {
        Log::Error("CubScrollCub: no name tag 'Cub/CubName/Container' on '" + Name() + "'");
        return;
    }
    nameTag->SetColor(Drawn(NameTagColor(cub.OutfitColorIndex)));
}

void CubScrollCard::HandleClick() {
    if (OnRemoveClick) OnRemoveClick(*this);
}

}  // namespace Ostrevan

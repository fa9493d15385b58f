#pragma once
// The selector's tile and the removable card (see CubTile for what every card shows).
//
// CubScrollCub: the tile of the cub selector. Its button "Cub" runs `OnClick` with the tile; its name tag
// "Cub/CubName/Container" takes the colour of the cub's outfit colour when the cub is set up (not at
// later changes); the name is the first text under "Cub/CubName". Changes of the cub are logged
// ("CubScrollCub.OnCubChanged() True").
//
// CubScrollCard: the removable card; "Card/RemoveButton" runs `OnRemoveClick` with the card, the name is
// "Card/NameText", and changes are logged as "CubScrollCard.OnCubChanged() …".

#include <array>
#include <cstdint>
#include <functional>

#include "avatar/cub_tile.h"
#include "state/color.h"

namespace Ostrevan {

class CubScrollCub : public CubTile {
public:
    static const CubTileRow Row;
    /// Name-tag colours by outfit colour index 1 to 4; every other index takes `DefaultNameTagColor`.
    static const std::array<Color32, 4> NameTagColors;
    static constexpr Color32 DefaultNameTagColor{250, 242, 206, 255};
    static Color32 NameTagColor(std::int32_t outfitColorIndex);

    CubScrollCub() : CubTile(Row) {}

    std::function<void(CubScrollCub&)> OnClick;

protected:
    void HandleClick() override;
    void OnSetupCub(const Cub& cub) override;

private:
    platform::scene::Handle<platform::ui::Image> nameTag;
};

class CubScrollCard : public CubTile {
public:
    static const CubTileRow Row;

    CubScrollCard() : CubTile(Row) {}

    std::function<void(CubScrollCard&)> OnRemoveClick;

protected:
    void HandleClick() override;
};

}  // namespace Ostrevan

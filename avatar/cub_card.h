#pragma once
// CubCard: a cub's card in the account area's cub list: the avatar at "Avatar/Mask/CubUI" standing
// still, the name in "NameText", kept current while the card is active. A tap on its "Button" or on the
// card itself runs `OnClick` with the card's cub (nothing when `OnClick` is empty or no cub is set).

#include <functional>
#include <memory>

#include "avatar/cub_tile.h"
#include "platform/ui/event_handlers.h"

namespace Ostrevan {

class CubCard : public CubTile, public platform::ui::IPointerClickHandler {
public:
    static const CubTileRow Row;

    CubCard() : CubTile(Row) {}

    std::function<void(const std::shared_ptr<Cub>&)> OnClick;

    void OnPointerClick(platform::ui::PointerEventData&) override { HandleClick(); }

protected:
    void HandleClick() override;
};

}  // namespace Ostrevan

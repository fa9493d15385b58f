#pragma once
// CubTile: the shape of the small cub cards (the selector's tile, the account area's card, the removable
// card). A card shows one cub's avatar standing still ("buildStill") and its name, and keeps both current
// while it is active and enabled: each `Cub.OnChanged` re-dresses the avatar and rewrites the name. What
// differs between the cards (where the avatar, the name and the button are, whether a change is logged)
// is the card's row; its click goes to the card class.
//
// The parts are looked up by path when the card is set up (or at its first `SetupCub`, for a card set up
// before its object was active); a missing part is logged once and left out, so a card whose artwork lacks
// one still shows the rest. The subscription to the cub ends with the card.

#include <memory>
#include <string_view>

#include "platform/core/subscription.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Ostrevan {

class Cub;
class CubSkeleton;

/// Where a card keeps its parts.
struct CubTileRow {
    /// The class name, for the change log line and the missing-part lines.
    std::string_view ClassName;
    /// Logs "{ClassName}.OnCubChanged() {True|False}" (active and enabled) at every change of the cub.
    bool LogsChange = false;
    /// The avatar's object; empty for the first `CubSkeleton` among the card's children.
    std::string_view AvatarPath;
    /// The name's object: its own text, or (`NameUnder`) the first text under it.
    std::string_view NamePath;
    bool NameUnder = false;
    /// The button whose click is the card's click.
    std::string_view ButtonPath;
};

class CubTile : public platform::scene::Component {
public:
    /// The animation of a card at rest and of a tapped tile.
    static constexpr std::string_view StillAnimation = "buildStill";
    static constexpr std::string_view SelectedAnimation = "buildSelected";
    static constexpr int SmileMs = 500;

    /// Remembers the cub, dresses the avatar ("buildStill", not looping), shows the name and follows the
    /// cub's changes (instead of the earlier cub's). A null cub is logged and changes nothing.
    void SetupCub(std::shared_ptr<Cub> cub);
    std::shared_ptr<Cub> GetCub() const { return cub; }
    /// "buildSelected" once, then a 500 ms delay.
    platform::core::Task<> PlaySmile();

    CubSkeleton* Avatar() const { return cubSkeleton.Get(); }
    platform::ui::Text* NameText() const { return nameText.Get(); }

protected:
    explicit CubTile(const CubTileRow& row) : row(row) {}
    void Awake() override;
    /// The card's click (its button's, or the card's own).
    virtual void HandleClick() = 0;
    /// What a card adds when a cub is set up (the tile's name tag).
    virtual void OnSetupCub(const Cub&) {}

private:
    void FindParts();
    void HandleButtonClick() { HandleClick(); }
    void HandleCubChanged(Cub& changed);
    void Dress(const Cub& look);

    const CubTileRow& row;
    bool partsFound = false;
    std::shared_ptr<Cub> cub;
    platform::scene::Handle<CubSkeleton> cubSkeleton;
    platform::scene::Handle<platform::ui::Text> nameText;
    platform::core::Subscription cubChanged;
};

}  // namespace Ostrevan

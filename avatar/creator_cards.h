#pragma once
// The cub creator's cards and hair swatches, each the component of its template. A card is a background
// image (its own) with an avatar child "CubLargeUI" (a `CubSkeleton`) showing one choice; a tap anywhere
// on it runs `OnClick` with the card. A selected card's background is white, any other `bgColor`. The
// three cards share one shape (`CreatorCard`) and differ only in what they show.
//
// The swatch (`ColorButton`) is one hair colour on its child "Inner" (an image with a button): a tap on
// "Inner" runs `OnClick`; selecting scales "Inner" to 1, deselecting to 0.8, over 0.1 s, and only when
// the state changes, so a swatch never selected keeps its template's scale.

#include <functional>
#include <string>

#include "avatar/cub_skeleton.h"
#include "platform/anim/skeleton_data.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/vector.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "state/catalogues/outfit_meta.h"
#include "state/color.h"

namespace Ostrevan {

/// The shape of the three creator cards; `Card` is the derived card handed to `OnClick`.
template <class Card>
class CreatorCard : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    /// The background of a card that is not selected.
    static constexpr Color32 bgColor{205, 253, 243, 255};

    std::function<void(Card&)> OnClick;

    void OnPointerClick(platform::ui::PointerEventData&) override {
        if (OnClick) OnClick(static_cast<Card&>(*this));
    }
    CubSkeleton* Avatar() const { return cub.Get(); }

protected:
    void Awake() override;
    void ShowSelected(bool isSelected);

    platform::scene::Handle<platform::ui::Image> bgImage;
    platform::scene::Handle<CubSkeleton> cub;
};

/// One skin colour on the head "Head/boy1".
class SkinCard : public CreatorCard<SkinCard> {
public:
    int SkinColorIndex = 0;

    void Init(int skinColorIndex);
    void SetSelected(int skinColorIndex) { ShowSelected(skinColorIndex == SkinColorIndex); }
};

/// One head with the face, tinted in the creator's current colours.
class HeadCard : public CreatorCard<HeadCard> {
public:
    /// The local position of the avatar of the head "Head/girl6", whose hair is taller.
    static constexpr platform::scene::Vector2 afroPosition{8, -663};

    /// The head's skin name.
    std::string HeadSkin;

    void Init(const platform::anim::Skin& headSkin);
    void SetSelected(const std::string& headSkin) { ShowSelected(headSkin == HeadSkin); }
    void SetColors(int hair, int skin, int outfit);
    void SetSkinColor(int skin);
};

/// One outfit: its body skin alone in the outfit's colour.
class OutfitCard : public CreatorCard<OutfitCard> {
public:
    const OutfitMeta* Meta = nullptr;

    void Init(const OutfitMeta& meta);
    void SetSelected(const OutfitMeta* meta) { ShowSelected(meta == Meta); }
    /// Shows or hides the card.
    void SetActive(bool shown);
};

/// One hair colour swatch.
class ColorButton : public platform::scene::Component {
public:
    static constexpr float ScaleSeconds = 0.1f;
    static constexpr float DeselectedScale = 0.8f;

    std::function<void(ColorButton&)> OnClick;
    int ColorIndex = 0;

    void Init(int colorIndex, Color32 colour);
    void SetSelected(int colorIndex);
    bool IsSelected() const { return isSelected; }

protected:
    void Awake() override;

private:
    void HandleClick();

    platform::scene::Handle<platform::ui::Image> inner;
    bool isSelected = false;
};

}  // namespace Ostrevan

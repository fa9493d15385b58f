/*
 * Fills and recolours the cards and colour buttons of an avatar creator. Awake finds the child
 * image or preview character, so it has to run before Init and the setters. Those skip the drawing
 * when nothing was found, though Init still stores its index, name or outfit.
 */
#include "avatar/creator_cards.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "shell/ui_color.h"
#include "state/catalogues/colors.h"

namespace Ostrevan {

namespace {

constexpr std::string_view SkinCardHead = "Head/boy1";
constexpr std::string_view AfroHead = "Head/girl6";

}  // namespace

template <class Card>
void CreatorCard<Card>::Awake() {
    bgImage = this->template GetComponent<platform::ui::Image>();
    if (platform::scene::Transform* avatar = this->GetTransform().Find("CubLargeUI"))
        cub = avatar->GetGameObject().template GetComponent<CubSkeleton>();
}

template <class Card>
void CreatorCard<Card>::ShowSelected(bool isSelected) {
    if (platform::ui::Image* image = bgImage.Get())
        image->SetColor(Drawn(isSelected ? Colors::White : bgColor));
}

// The template's bodies are in this source file, so each card type needs a line here for other
// files to link against it.
template class CreatorCard<SkinCard>;
template class CreatorCard<HeadCard>;
template class CreatorCard<OutfitCard>;

void SkinCard::Init(int skinColorIndex) {
    SkinColorIndex = skinColorIndex;
    CubSkeleton* avatar = cub.Get();
    if (!avatar) return;
    // The head is looked up by name among the avatar's own skins; without a match the avatar keeps
    // the head it has.
    for (const platform::anim::Skin* skin : avatar->GetSkins())
        if (skin->Name() == SkinCardHead) avatar->SetupHead(*skin);
    avatar->SetSkinColor(skinColorIndex);
}

void HeadCard::Init(const platform::anim::Skin& headSkin) {
    HeadSkin = headSkin.Name();
    CubSkeleton* avatar = cub.Get();
    if (!avatar) return;
    // Only this head moves the avatar to a position of its own; other heads leave it where it is.
    if (HeadSkin == AfroHead) avatar->GetTransform().SetLocalPosition({afroPosition.x, afroPosition.y, 0});
    avatar->SetupHead(headSkin);
}

void HeadCard::SetColors(int hair, int skin, int outfit) {
    if (CubSkeleton* avatar = cub.Get()) avatar->ApplyColors(hair, skin, outfit);
}

void HeadCard::SetSkinColor(int skin) {
    if (CubSkeleton* avatar = cub.Get()) avatar->SetSkinColor(skin);
}

void OutfitCard::Init(const OutfitMeta& meta) {
    // Only the address is kept, so the outfit data must outlive the card.
    Meta = &meta;
    if (CubSkeleton* avatar = cub.Get()) avatar->SetupBody(meta);
}

void OutfitCard::SetActive(bool shown) {
    GetGameObject().SetActive(shown);
}

void ColorButton::Awake() {
    platform::scene::Transform* child = GetTransform().Find("Inner");
    if (!child) return;
    inner = child->GetGameObject().GetComponent<platform::ui::Image>();
    // The click is taken from the inner child, and HandleClick passes it on with this button as
    // the argument.
    if (auto* button = child->GetGameObject().GetComponent<platform::ui::Button>())
        button->OnClick().AddListener(this, &ColorButton::HandleClick);
}

void ColorButton::Init(int colorIndex, Color32 colour) {
    ColorIndex = colorIndex;
    if (platform::ui::Image* image = inner.Get()) image->SetColor(Drawn(colour));
}

void ColorButton::SetSelected(int colorIndex) {
    const bool selected = colorIndex == ColorIndex;
    // Skips buttons whose state did not change, so their scale animation is not started again.
    if (selected == isSelected) return;
    isSelected = selected;
    if (platform::ui::Image* image = inner.Get())
        platform::tween::Tween::Scale(image->GetGameObject(), selected ? 1.f : DeselectedScale, ScaleSeconds);
}

void ColorButton::HandleClick() {
    if (OnClick) OnClick(*this);
}

}  // namespace Ostrevan

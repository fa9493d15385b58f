/*
 * Assembles the modal with fact cards, an optional host and a menu of two cards, one to play again
 * and one for the location. MakeSuccessModal creates the layers from back to front: overlay,
 * facts, then the menu with its own background and cards. It adds the SuccessModal component after
 * them and gives it the narration clips. It also adds a sound to the caller's AudioManager, so
 * that service must exist first.
 */
#include "scenes/success_modal_part.h"

#include <fmt/format.h>

#include "platform/anim/skeleton_renderer.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/avatar_parts.h"
#include "scenes/scene_parts.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

// The two cards sit at -420 and 420 across, so each runs from 40 to 800 on its side and a gap of
// 80 stays between them.
constexpr Vector2 CardSize{760, 860};
// Centred 60 above the card's middle, the window spans -260 to 380 up. The card's button spans
// -420 to -300, so 40 units stay free between them.
constexpr Vector2 WindowSize{700, 640};

/// A full-screen image in `sprite` that draws but takes no touch.
GameObject& MakeBackdrop(const std::string& name, GameObject& parent, std::string_view sprite) {
    GameObject& backdrop = MakeBox(name, parent, {1920, 1080}, {0, 0}, sprite);
    // Stretching replaces the fixed size above, so the backdrop follows its parent on other screen
    // shapes.
    RectTransform::Of(backdrop).Stretch();
    backdrop.GetComponent<platform::ui::Image>()->SetRaycastTarget(false);
    backdrop.AddComponent<platform::ui::CanvasGroup>();
    return backdrop;
}

GameObject& MakeWindow(GameObject& card) {
    GameObject& window = MakeRect("Mask", card, WindowSize, {0, 60});
    window.AddComponent<platform::ui::RectMask2D>();
    return window;
}

void MakeFacts(GameObject& modal, const SuccessModalContent& content) {
    GameObject& facts = MakeRect("Facts", modal, {1920, 1080}, {0, 0});
    RectTransform::Of(facts).Stretch();
    facts.AddComponent<platform::ui::CanvasGroup>();
    GameObject& container = MakeRect("FactsContainer", facts, {1100, 700}, {260, 0});
    for (const SuccessModalFact& fact : content.Facts) {
        // Every fact card takes the same rectangle, so the cards lie on top of each other and only
        // their names tell them apart.
        GameObject& card = MakeRect(fact.Name, container, {1100, 700}, {0, 0});
        MakeBox("Background", card, {1100, 700}, {0, 0}, "SuccessModalFactCard")
            .GetComponent<platform::ui::Image>()
            ->SetRaycastTarget(false);
        platform::ui::Text& text = MakeLabel("Text", card, {960, 560}, fact.Text);
        text.SetFontSize(56);
        text.SetColor({0.2f, 0.15f, 0.1f, 1});
    }
    // An empty skeleton name means no "Host" object at all; the facts keep their place on the
    // right either way.
    if (!content.HostSkeleton.empty()) {
        GameObject& host = MakeRect("Host", facts, {500, 800}, {-650, -100});
        host.AddComponent<platform::anim::UiSkeleton>(content.HostSkeleton);
    }
}

void MakeLocationCard(GameObject& cards, Location location) {
    GameObject& card = MakeBox("EnvCard", cards, CardSize, {420, 0}, "EnvCard");
    MakeLocationCardWindow(card, location);
    MakeButton("LocationButton", card, {360, 120}, {0, -360}, "LocationButton", "Explore");
}

void MakePlayAgainCard(GameObject& cards) {
    GameObject& card = MakeBox("PlayAgainCard", cards, CardSize, {-420, 0}, "SuccessModalPlayAgainCard");
    GameObject& window = MakeWindow(card);
    MakeBox("Hotspot", window, WindowSize, {0, 0}, "SuccessModalHotspot")
        .GetComponent<platform::ui::Image>()
        ->SetRaycastTarget(false);
    // Created after the hotspot picture, so it is drawn over it, and clipped by the same window.
    MakeBox("Pin", window, {120, 160}, {0, -80}, "SuccessModalPin")
        .GetComponent<platform::ui::Image>()
        ->SetRaycastTarget(false);
    MakeButton("PlayAgainButton", card, {360, 120}, {0, -360}, "SuccessModalPlayAgainButton", "Play again");
}

}  // namespace

SuccessModal& MakeSuccessModal(GameObject& parent, AudioManager& audio, const SuccessModalContent& content) {
    GameObject& modal = MakeRect("SuccessModal", parent, {1920, 1080}, {0, 0});
    RectTransform::Of(modal).Stretch();
    // Clear, but it takes every touch that misses the cards.
    modal.AddComponent<platform::ui::Image>().SetColor({1, 1, 1, 0});
    modal.AddComponent<platform::ui::CanvasGroup>();
    modal.AddComponent<platform::media::AudioSource>().PlayOnAwake = false;

    MakeBackdrop("BackgroundOverlay", modal, "ModalBackdrop");
    MakeFacts(modal, content);
    GameObject& menu = MakeRect("Menu", modal, {1920, 1080}, {0, 0});
    RectTransform::Of(menu).Stretch();
    MakeBackdrop("MenuBackground", menu, "ModalBackdrop");
    GameObject& cards = MakeRect("Cards", menu, {1920, 1080}, {0, 0});
    RectTransform::Of(cards).Stretch();
    cards.AddComponent<platform::ui::CanvasGroup>();
    MakePlayAgainCard(cards);
    MakeLocationCard(cards, content.Location);

    auto& component = modal.AddComponent<SuccessModal>();
    component.IncludeFact = content.IncludeFact;
    // A fact without narration gets a card but no clip, so the two lists can differ in length.
    // With three facts and a silent second one, FactAudio has two entries and index 1 belongs to
    // the third fact: match them by name, not by position.
    for (const SuccessModalFact& fact : content.Facts)
        if (!fact.Narration.empty())
            component.FactAudio.push_back({fact.Name, platform::media::AudioClip::Load(fact.Narration)});
    // Appended on every call, so building two modals with one service lists the sound twice.
    audio.sounds.push_back(Sound::Named("LevelComplete"));
    return component;
}

}  // namespace Ostrevan::Scenes

/*
 * Builds the location cutscene from a description of its content: a full-screen backdrop with a
 * sound bank, the host's skeleton and two tappable cards side by side. One card gets the
 * location's scrolling picture, the other a round window onto a map strip that `EarthCard` turns.
 * The modal's own component is added last, when the bank, the host and both cards are in place,
 * and is then told which animations to play.
 */
#include "scenes/cutscene_parts.h"

#include <fmt/format.h>

#include <array>

#include "platform/anim/skeleton_renderer.h"
#include "platform/media/audio_clip.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "scenes/avatar_parts.h"
#include "scenes/scene_parts.h"
#include "shell/local_audio.h"
#include "world/earth_card.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

constexpr Vector2 CardSize{760, 860};
constexpr float GlobeSize = 520;
/// The globe's map picture; the strip wraps by this width, so the copies beside it keep it seamless.
constexpr float MapWidth = 2080;
constexpr float GlobeSpeed = 1;
/// The pins on the card's map, at their places at the strip's start.
constexpr std::array<Vector2, 5> pinPlaces{{{-80, -100}, {0, 180}, {160, 100}, {390, 10}, {-460, 80}}};

// Returns the outer card so that the caller can add its picture; the inner button, at -420 to
// -300, lies just above the card's lower edge at -430.
GameObject& MakeCard(const std::string& name, GameObject& cards, float x, std::string_view sprite) {
    GameObject& card = MakeButton(name, cards, CardSize, {x, 0}, sprite);
    MakeButton("Button", card, {360, 120}, {0, -360}, "CutsceneCardButton");
    return card;
}

void MakeGlobe(GameObject& card) {
    GameObject& globe = MakeRect("Globe", card, {GlobeSize, GlobeSize}, {0, 60});
    GameObject& mask = MakeBox("Mask", globe, {GlobeSize, GlobeSize}, {0, 0}, "EarthMask");
    mask.AddComponent<platform::ui::Mask>();
    GameObject& strip = MakeRect("Content", mask, {MapWidth, GlobeSize}, {0, 0});
    // The copies sit at -2080, 0 and 2080, so the strip covers -3120 to 3120. After a shift of one
    // whole map width to either side the 520-wide window still shows map, and the wrap back is not
    // seen.
    for (int i = 0; i < 3; ++i)
        MakeBox(fmt::format("Image{}", i), strip, {MapWidth, GlobeSize},
                {MapWidth * static_cast<float>(i - 1), 0}, "EarthMap")
            .GetComponent<platform::ui::Image>()
            ->SetRaycastTarget(false);
    // A child of the strip, so the pins travel with the map and are cut off by the same round
    // mask.
    GameObject& pins = MakeRect("Pins", strip, {MapWidth, GlobeSize}, {0, 0});
    for (std::size_t i = 0; i < pinPlaces.size(); ++i)
        MakeBox(fmt::format("Pin{}", i), pins, {60, 76}, pinPlaces[i], "EarthPin")
            .GetComponent<platform::ui::Image>()
            ->SetRaycastTarget(false);
    // A child of the globe and not of the mask, so its rim, 15 units beyond the map on each side,
    // is not clipped. Coming after the mask, it is drawn over the map.
    GameObject& haze = MakeBox("Haze", globe, {GlobeSize + 30, GlobeSize + 30}, {0, 0}, "EarthHaze");
    haze.GetComponent<platform::ui::Image>()->SetRaycastTarget(false);
    globe.AddComponent<EarthCard>().Speed = GlobeSpeed;
}

}  // namespace

CutsceneModal& MakeCutsceneModal(GameObject& parent, const CutsceneModalContent& content) {
    GameObject& modal = MakeBox("CutsceneModal", parent, {1920, 1080}, {0, 0}, "ModalBackdrop");
    RectTransform::Of(modal).Stretch();
    modal.AddComponent<platform::ui::CanvasGroup>();
    auto& bank = modal.AddComponent<LocalAudio>();
    // Names count from 1: two lines become "Intro1" and "Intro2". An empty list adds none.
    for (std::size_t i = 0; i < content.Lines.size(); ++i)
        bank.Sounds.emplace_back(fmt::format("Intro{}", i + 1),
                                 platform::media::AudioClip::Load(content.Lines[i]));
    // Without an instruction the bank has no "Instruction" entry, and no clip is loaded from an
    // empty name.
    if (!content.Instruction.empty())
        bank.Sounds.emplace_back("Instruction", platform::media::AudioClip::Load(content.Instruction));

    GameObject& host = MakeRect("Host", modal, {600, 900}, {0, -60});
    host.AddComponent<platform::anim::UiSkeleton>(content.HostSkeleton);
    // The host and the cards have a group each, so either can be faded without the other, while
    // the modal's group covers both.
    host.AddComponent<platform::ui::CanvasGroup>();

    GameObject& cards = MakeRect("Cards", modal, {1920, 1080}, {0, 0});
    RectTransform::Of(cards).Stretch();
    cards.AddComponent<platform::ui::CanvasGroup>();
    // At 760 wide and 420 off centre the cards' inner edges are at -40 and 40, leaving a gap of
    // 80.
    MakeLocationCardWindow(MakeCard("EnvCard", cards, -420, "EnvCard"), content.Location);
    MakeGlobe(MakeCard("EarthCard", cards, 420, "CutsceneEarthCard"));

    auto& component = modal.AddComponent<CutsceneModal>();
    component.IdleAnimation = content.IdleAnimation;
    component.MouthAnimation = content.MouthAnimation;
    return component;
}

}  // namespace Ostrevan::Scenes

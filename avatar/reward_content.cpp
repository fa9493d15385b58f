/*
 * Fills a reward card for one reward and reveals it through timed coroutines. Init has to run
 * before PlayAnimationAsync: it switches on the one matching picture and draws the sound entry and
 * entry count that the coroutine reads. PlayStarsAnimationAsync is a separate step for the caller
 * to run after the reveal. Children are held by handles and tested at each use, so a missing one
 * costs its own part and the rest still plays.
 */
#include "avatar/reward_content.h"

#include <fmt/format.h>

#include "avatar/reward_sprites.h"
#include "backend/auth.h"
#include "platform/core/delay.h"
#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "shell/ui_color.h"
#include "shell/wire_button.h"
#include "state/catalogues/badge_meta.h"
#include "state/catalogues/colors.h"
#include "state/catalogues/outfit_meta.h"
#include "state/catalogues/reward_meta.h"
#include "state/log.h"

namespace Ostrevan {

using platform::core::CancellationToken;
using platform::core::Delay;
using platform::core::Task;
using platform::scene::GameObject;
using platform::tween::Ease;
using platform::tween::Tween;

namespace {

// Init uses the numeric value of RewardType as an index into these pictures, so their order has to
// match the enum's.
constexpr const char* picturePaths[] = {"Image/BadgeImage", "Image/CardImage", "Image/OutfitImage",
                                        "Image/StarsImage", "Image/TreeImage"};

}  // namespace

void RewardContent::Awake() {
    const platform::scene::Transform& root = GetTransform();
    rays = FindChildComponent<ShaderRays>(root, "Rays");
    image = FindChild(root, "Image");
    for (std::size_t i = 0; i < pictures.size(); ++i)
        pictures[i] = FindChildComponent<platform::ui::Image>(root, picturePaths[i]);
    title = FindChildComponent<platform::ui::Text>(root, "Title");
    footer = FindChildComponent<platform::ui::CanvasGroup>(root, "Footer");
    counter = FindChild(root, "Footer/Counter");
    count = FindChildComponent<platform::ui::Text>(root, "Footer/Counter/Count");
    signupButton = FindChild(root, "Footer/SignupButton");
    WireButton(root, "Footer/SignupButton", this, &RewardContent::HandleSignupClick);
}

Color32 RewardContent::BackgroundOf(RewardType type) {
    switch (type) {
        case RewardType::Badge:
            return Colors::Orange;
        case RewardType::Card:
            return Colors::Aqua;
        case RewardType::Outfit:
            return Colors::Pink;
        case RewardType::Stars:
            return Colors::Gold;
        case RewardType::Tree:
            return Colors::Green;
    }
    // Reached by a value outside the cases above, which then shares the badge colour.
    return Colors::Orange;
}

platform::scene::Vector2 RewardContent::OutfitAnchor(OutfitId outfitId) {
    // The position depends on the outfit's catalogue type and not on its id, so outfits of one
    // type share an anchor.
    switch (OutfitMeta::Find(outfitId).Type) {
        case OutfitType::Safari:
        case OutfitType::Scuba:
            return {-17, 382};
        case OutfitType::Inuit:
            return {-107, 654};
        default:
            return {0, 327};
    }
}

void RewardContent::Init(const Reward& reward, platform::ui::Image* bgImage) {
    AudioManager* audio = AudioManager::Instance();
    // Without an audio manager the count is 0, which later makes PlayAnimationAsync skip the
    // sound.
    soundCount = audio ? audio->GetRewardSoundArrayLength(reward) : 0;
    // A number is drawn just when there are entries to choose from; otherwise the position is 0.
    // The result is public because RewardView plays its closing clip from the same entry.
    soundArrayPosition =
        soundCount > 0 ? platform::core::RunContext::Current().Rand().Range(0, soundCount) : 0;

    const auto shownPicture = static_cast<std::size_t>(reward.Type);
    // A bad type is logged but does not stop the fill: no index matches it, so all pictures are
    // switched off, and the null picture further down ends the method early.
    if (shownPicture >= pictures.size())
        Log::Error(fmt::format("RewardContent.Init() invalid RewardType {}", static_cast<int>(reward.Type)));
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (platform::ui::Image* picture = pictures[i].Get())
            picture->GetGameObject().SetActive(i == shownPicture);
    // Cards show no title, and the switch below sets no text for them either.
    if (platform::ui::Text* label = title.Get())
        label->GetGameObject().SetActive(reward.Type != RewardType::Card);
    if (platform::ui::Text* number = count.Get()) number->SetText(fmt::format("{}", reward.Count));
    if (GameObject* c = counter.Get()) c->SetActive(true);
    // RewardView::PlayReveal tests this same condition before it lets clicks through, so a change
    // here has to be made there too.
    if (GameObject* signup = signupButton.Get())
        signup->SetActive(reward.Type == RewardType::Tree && Auth::Status() != AuthStatus::Authed);

    if (bgImage) bgImage->SetColor(Drawn(BackgroundOf(reward.Type)));
    platform::ui::Image* picture = shownPicture < pictures.size() ? pictures[shownPicture].Get() : nullptr;
    platform::ui::Text* label = title.Get();
    auto setTitle = [label](std::string text) {
        if (label) label->SetText(std::move(text));
    };
    std::string sprite;
    switch (reward.Type) {
        case RewardType::Badge: {
            sprite = RewardSprites::GetBadgeSprite(reward.BadgeId);
            const BadgeMeta* badge = BadgeMeta::Find(reward.BadgeId);
            // A badge without a catalogue entry gets an empty name, leaving just the word "badge"
            // after a space.
            setTitle(fmt::format("{} badge", badge ? badge->Name : std::string_view()));
            break;
        }
        case RewardType::Card:
            sprite = RewardSprites::GetCardSprite(reward.CardId);
            break;
        case RewardType::Outfit:
            sprite = RewardSprites::GetOutfitSprite(reward.OutfitId);
            setTitle(std::string(OutfitMeta::Find(reward.OutfitId).Name));
            break;
        case RewardType::Stars:
            sprite = RewardSprites::GetStarSprite(reward.StarsId);
            setTitle(fmt::format("{} stars!", RewardMeta::GetStarsCount(reward.StarsId)));
            break;
        case RewardType::Tree:
            sprite = RewardSprites::GetTreeSprite(reward.TreeId);
            setTitle("REAL tree protected!");
            break;
    }
    // The title is already set here, so a missing picture loses the sprite and nothing else.
    if (!picture) return;
    picture->SetSprite(sprite);
    // Outfit pictures take their sprite's own size and an anchor by type; the other pictures keep
    // the size and place the scene gave them.
    if (reward.Type == RewardType::Outfit) {
        picture->SetNativeSize();
        platform::ui::RectTransform::Of(picture->GetGameObject())
            .SetAnchoredPosition(OutfitAnchor(reward.OutfitId));
    }
}

// The reward is taken by value because the coroutine reads it after its waits, when a caller's
// object might no longer exist.
Task<> RewardContent::PlayAnimationAsync(Reward reward, CancellationToken token) {
    // All parts are hidden ahead of the first wait, so the previous reward's look does not show
    // during the delay.
    if (ShaderRays* r = rays.Get()) r->HideRays();
    if (GameObject* holder = image.Get()) holder->GetTransform().SetLocalScale({0, 0, 0});
    if (platform::ui::Text* label = title.Get()) label->SetColor(Drawn(Colors::ZeroAlpha));
    if (platform::ui::CanvasGroup* group = footer.Get()) group->SetAlpha(0);

    co_await Delay(RevealDelayMs, token);

    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("Celebration");
    // The handles are read again after the wait, since an object may have been removed meanwhile.
    if (ShaderRays* r = rays.Get()) r->FadeInRays();
    // The tweens are started but not awaited. This one lasts 2 s while the next wait is 1500 ms,
    // so the reward sound can begin while the picture is still settling.
    if (GameObject* holder = image.Get()) Tween::Scale(*holder, 1, 2).SetEase(Ease::OutElastic);
    if (platform::ui::Text* label = title.Get())
        Tween::Color(*label, Drawn(Colors::White), 1).SetRecursive(false).SetFrom(Drawn(Colors::ZeroAlpha));
    if (platform::ui::CanvasGroup* group = footer.Get()) Tween::AlphaCanvas(*group, 1, 1);

    co_await Delay(RaysMs, token);

    // With no entry for the type there is nothing to play: the scene's list is empty.
    if (AudioManager* audio = AudioManager::Instance(); audio && soundCount > 0) {
        // The 0 picks the first clip of the drawn entry; RewardView::PlayClosingSound asks for
        // clip 1.
        Task<> sound = audio->PlayRewardSoundAsync(reward, 0, soundArrayPosition, token);
        co_await sound;
    }

    // Without a sound the three waits add up to 300 + 1500 + 500 = 2300 ms; a sound adds its own
    // length, because it is awaited.
    co_await Delay(AfterSoundMs, token);
}

Task<> RewardContent::PlayStarsAnimationAsync(int newCount, CancellationToken token) {
    co_await Delay(RevealDelayMs, token);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("StarReveal");
    // The caller passes the finished total, which replaces the old number in one step.
    if (platform::ui::Text* number = count.Get()) number->SetText(fmt::format("{}", newCount));
    if (GameObject* c = counter.Get())
        Tween::Scale(*c, platform::scene::Vector3{2, 2, 0}, 1).SetEase(Ease::Punch);
    // The scale tween above takes 1 s, so it fits inside this 1500 ms hold before the caller moves
    // on.
    co_await Delay(StarsHoldMs, token);
}

void RewardContent::HandleSignupClick() {
    if (OnSignupClick) OnSignupClick();
}

}  // namespace Ostrevan

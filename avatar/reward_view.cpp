/*
 * Shows an earned reward full screen, then either offers two cards to leave by or returns to the
 * opener by itself. Opening stores the reward and callback, fills the content and starts the
 * reveal coroutine, which ends by flying the cards in or by running the callback. The busy flag is
 * shared by all the buttons: it is set on opening and released once the view may be clicked. The
 * reveal and the closing sound run unawaited under their own cancellation sources, so a restart or
 * the view's removal can stop them.
 */
#include "avatar/reward_view.h"

#include <fmt/format.h>

#include "avatar/location_card.h"
#include "avatar/location_cutscenes.h"
#include "backend/auth.h"
#include "backend/global.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "shell/view_manager.h"
#include "shell/wire_button.h"
#include "state/catalogues/reward_meta.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

using platform::core::CancellationToken;
using platform::core::Delay;
using platform::core::Task;
using platform::scene::GameObject;
using platform::scene::Transform;
using platform::tween::Ease;
using platform::tween::Tween;

namespace {

constexpr float ContentFadeSeconds = 0.4f;
constexpr float SlideSeconds = 1;

// Chooses between the cub's swimming and walking animation in SetupEnvironmentCard.
bool Swims(Location location) {
    return location == Location::Tahiti || location == Location::GreatBarrierReef;
}

}  // namespace

void RewardView::Awake() {
    RegisterInstance(*this);
    const Transform& root = GetTransform();
    bgImage = GetComponent<platform::ui::Image>();
    if (GameObject* content = FindChild(root, "RewardContent")) {
        rewardContent = content->GetComponent<RewardContent>();
        // The group is added when the scene has none, because the content is later faded out
        // through it.
        rewardCanvas = &content->GetOrAddComponent<platform::ui::CanvasGroup>();
    }
    if (RewardContent* content = rewardContent.Get())
        content->OnSignupClick = [this] { HandleSignupClick(); };
    contentTarget = FindChild(root, "ContentTarget");
    if (GameObject* cardsObject = FindChild(root, "Cards")) {
        cards = cardsObject;
        cardsCanvas = &cardsObject->GetOrAddComponent<platform::ui::CanvasGroup>();
    }
    environmentCard = FindChild(root, "Cards/EnvCard");
    rewardCard = FindChild(root, "Cards/RewardCard");
    cub = FindChildComponent<CubSkeleton>(root, "Cards/EnvCard/Mask/CubUI");
    scene = FindChild(root, "Cards/EnvCard/Mask/Scene");
    // The width is measured once, from the backdrop of the location current at setup, and
    // FixedUpdate hands it to ScrollStrip as the wrapping distance.
    if (GameObject* strip = scene.Get())
        if (GameObject* backdrop =
                FindChild(strip->GetTransform(), fmt::format("{}/Image1", Global::CurrentLocation())))
            sceneImageWidth = platform::ui::RectTransform::Of(*backdrop).Width();
    WireButton(root, "Cards/EnvCard/LocationButton", this, &RewardView::HandleLocationClick);
    WireButton(root, "Cards/RewardCard/RewardButton", this, &RewardView::HandleRewardClick);
}

void RewardView::OnDestroy() {
    // Both tasks run unawaited and use this view's members, so they have to be stopped before it
    // goes.
    playTask.Cancel();
    audioTask.Cancel();
}

void RewardView::OnViewOpen(ViewArgsPtr viewArgs) {
    // Blocks the buttons until the reveal reaches a point where a click makes sense.
    isBusy = true;
    // The cast gives null for missing arguments as well as for those of another view, so one
    // branch handles both.
    const auto* given = dynamic_cast<const RewardViewArgs*>(viewArgs.get());
    if (!given) {
        Log::Error("RewardView.OnViewOpen() opened without RewardViewArgs");
        ViewManager::OpenPreviousViewFade();
        return;
    }
    callback = given->Callback;
    // A full reward wins when a badge id is given too.
    if (given->Reward) {
        reward = *given->Reward;
    } else if (given->BadgeId) {
        reward = Reward(0, *given->BadgeId);
    } else {
        Log::Error("RewardView.OnViewOpen() neither a reward nor a badge id");
        // With nothing to show, control goes straight back to the opener and no reveal starts.
        if (callback) callback();
        return;
    }
    // Must precede PlayReveal, because RewardContent::Init draws the sound entry that the reveal
    // plays.
    FillContent();
    SetupEnvironmentCard();
    LocationCutscenes::OnCutsceneOpened();
    // Stops a reveal still running from an earlier opening. The new source is needed because a
    // token of the cancelled one would end the next reveal at its first wait.
    playTask.Cancel();
    playTask = platform::core::CancellationTokenSource();
    platform::core::Forget(PlayReveal(reward, playTask.Token()));
}

void RewardView::OnViewClose() {
    LocationCutscenes::OnCutsceneClosed();
}

void RewardView::FillContent() {
    RewardContent* content = rewardContent.Get();
    if (!content) return;
    // Undoes the sideways slide that a tree reveal leaves behind.
    content->GetTransform().SetLocalPosition({0, 0, 0});
    content->Init(reward, bgImage.Get());
    // Read after Init, which has just coloured the background by reward type. The background then
    // gets BackgroundAlpha, while the reward card below takes the same colour fully opaque.
    platform::scene::Color colour = bgImage ? bgImage->GetColor() : platform::scene::Color::White();
    if (platform::ui::Image* background = bgImage.Get())
        background->SetColor({colour.r, colour.g, colour.b, BackgroundAlpha});
    if (platform::ui::CanvasGroup* canvas = rewardCanvas.Get()) canvas->SetAlpha(1);
    // The cards stay hidden until PlayReveal switches them on.
    if (GameObject* c = cards.Get()) c->SetActive(false);

    GameObject* card = rewardCard.Get();
    if (!card) return;
    if (auto* cardImage = card->GetComponent<platform::ui::Image>())
        cardImage->SetColor({colour.r, colour.g, colour.b, 1});
    GameObject* from = content->ImageHolder();
    GameObject* to = FindChild(card->GetTransform(), "Mask/Content/Image");
    if (!from || !to) return;
    const Transform& source = from->GetTransform();
    const Transform& target = to->GetTransform();
    // Pictures are paired by index up to the shorter list, so both holders must keep their
    // children in the same order. Init has to have run already, since its sprites and active flags
    // are what gets copied.
    for (std::size_t i = 0; i < source.ChildCount() && i < target.ChildCount(); ++i) {
        GameObject& shown = source.GetChild(i).GetGameObject();
        GameObject& copy = target.GetChild(i).GetGameObject();
        copy.SetActive(shown.ActiveSelf());
        // A hidden picture needs no sprite, because its copy was hidden just above.
        if (!shown.ActiveSelf()) continue;
        auto* picture = shown.GetComponent<platform::ui::Image>();
        auto* copyPicture = copy.GetComponent<platform::ui::Image>();
        if (!picture || !copyPicture) continue;
        copyPicture->SetSprite(picture->Sprite());
        copyPicture->SetNativeSize();
    }
}

void RewardView::SetupEnvironmentCard() {
    const Location location = Global::CurrentLocation();
    if (GameObject* strip = scene.Get()) {
        const Transform& backdrops = strip->GetTransform();
        const std::string name = fmt::format("{}", location);
        for (std::size_t i = 0; i < backdrops.ChildCount(); ++i) {
            GameObject& backdrop = backdrops.GetChild(i).GetGameObject();
            // Backdrops are matched by object name; if none bears the location's name, all of them
            // are hidden.
            backdrop.SetActive(backdrop.Name() == name);
        }
    }
    CubSkeleton* avatar = cub.Get();
    if (!avatar) return;
    if (const std::shared_ptr<Cub> selected = CubStore::SelectedCub()) avatar->SetupCub(*selected);
    if (platform::anim::AnimationState* state = avatar->AnimationState())
        state->SetAnimation(0, Swims(location) ? "buildSwimSide" : "buildWalkMainSide1", true);
}

void RewardView::FixedUpdate() {
    // Runs at every fixed step, whether or not the cards are visible.
    if (GameObject* strip = scene.Get()) LocationCard::ScrollStrip(strip->GetTransform(), sceneImageWidth);
}

// Takes the reward by value so that a later opening, which overwrites the member, cannot change
// what this run shows.
Task<> RewardView::PlayReveal(Reward shown, CancellationToken token) {
    RewardContent* content = rewardContent.Get();
    if (content) {
        Task<> reveal = content->PlayAnimationAsync(shown, token);
        co_await reveal;
    }
    if (shown.Type == RewardType::Tree && Auth::Status() != AuthStatus::Authed) {
        if (content && contentTarget)
            Tween::MoveLocalX(*content, contentTarget->GetTransform().LocalPosition().x, SlideSeconds)
                .SetEase(Ease::InOutCubic);
        // Released this early so that HandleSignupClick, which ignores clicks while busy, can
        // answer the sign-up button.
        isBusy = false;
    } else if (shown.Type == RewardType::Stars) {
        const int bonus = RewardMeta::GetStarsCount(shown.StarsId);
        // The stars are credited before the count-up is awaited, so cancelling the animation there
        // cannot lose them.
        if (const std::shared_ptr<Cub> selected = CubStore::SelectedCub()) selected->AddBonusStars(bonus);
        if (content) {
            // The reward's count is taken as the total before the bonus: 40 with a bonus of 10
            // counts up to 50.
            Task<> countUp = content->PlayStarsAnimationAsync(shown.Count + bonus, token);
            co_await countUp;
        }
    } else {
        co_await Delay(OtherRewardMs, token);
    }

    if (IncludeCards) {
        // FillContent left the cards inactive, so they are switched on before their entrance
        // starts.
        if (GameObject* c = cards.Get()) c->SetActive(true);
        StartCardEntrance();
        co_await Delay(CardsFadeMs, token);
        if (platform::ui::CanvasGroup* canvas = rewardCanvas.Get())
            Tween::AlphaCanvas(*canvas, 0, ContentFadeSeconds);
        // With cards the callback is not run here; it waits for a click on one of them.
        co_return;
    }
    co_await Delay(CallbackMs, token);
    if (callback) callback();
}

void RewardView::StartCardEntrance() {
    // The reward card goes in as the other card, so by the default delays it lands after 0.4 + 0.8
    // = 1.2 s and triggers the handler, 0.1 s before the location card lands at 1.3 s. Without a
    // reward card the handler runs at once.
    LocationCard::FlyIn(cardsCanvas.Get(), environmentCard.Get(), rewardCard.Get(), this,
                        &RewardView::HandleRewardCardRisen);
}

void RewardView::HandleRewardCardRisen() {
    // A closing sound that is still playing is stopped first, so two cannot overlap.
    audioTask.Cancel();
    audioTask = platform::core::CancellationTokenSource();
    platform::core::Forget(PlayClosingSound(reward, audioTask.Token()));
    // From here on the card buttons accept clicks.
    isBusy = false;
}

Task<> RewardView::PlayClosingSound(Reward shown, CancellationToken token) {
    AudioManager* audio = AudioManager::Instance();
    RewardContent* content = rewardContent.Get();
    if (!audio || !content || audio->GetRewardSoundArrayLength(shown) == 0) co_return;
    // Clip 1 comes from the entry drawn in RewardContent::Init, so it belongs with the clip 0
    // heard during the reveal.
    Task<> sound = audio->PlayRewardSoundAsync(shown, 1, content->soundArrayPosition, token);
    co_await sound;
}

void RewardView::HandleLocationClick() {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
    if (callback) callback();
}

void RewardView::HandleRewardClick() {
    if (isBusy) return;
    isBusy = true;
    // The callback is copied so that the back action does not depend on this view, which may be
    // gone or reopened with another callback by the time it runs.
    const Action done = callback;
    // The screens opened from here lead back to the location, switching the music back first.
    Action back = [done] {
        platform::core::Forget(SwitchMusic("MusicUI", "Music"));
        if (done) done();
    };
    switch (reward.Type) {
        case RewardType::Badge:
            ViewManager::OpenViewFade("BadgeCollectionView", std::make_shared<BadgeCollectionViewArgs>(back));
            break;
        case RewardType::Card:
            ViewManager::OpenViewFade("CardCollectionView", std::make_shared<CardCollectionViewArgs>(back));
            break;
        case RewardType::Outfit:
            ViewManager::OpenViewFade(
                "CubCreatorView", std::make_shared<CubCreatorViewArgs>(false, CubCreatorPanel::Outfit, back));
            break;
        case RewardType::Stars:
            ViewManager::OpenViewFade("LadderView", std::make_shared<LadderViewArgs>(back));
            break;
        case RewardType::Tree:
            // The tree screen opens through a transition named after the current location, where
            // the others use a plain fade.
            ViewManager::OpenView("TreeCollectionView",
                                  fmt::format("{}Transition", Global::CurrentLocation()),
                                  std::make_shared<TreeCollectionViewArgs>(back));
            break;
    }
    platform::core::Forget(SwitchMusic("Music", "MusicUI"));
    // Keeps the closing sound from running on over the screen just opened.
    audioTask.Cancel();
}

void RewardView::HandleSignupClick() {
    if (isBusy) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    isBusy = false;
}

// The names are taken by value because the coroutine uses one after its wait. It takes no token,
// so the new loop still starts when the view closes during the pause.
Task<> RewardView::SwitchMusic(std::string stop, std::string loop) {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopSound(stop);
    co_await Delay(MusicSwitchMs);
    // The audio manager is fetched again, since it may have gone during the wait.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundLoop(loop);
}

}  // namespace Ostrevan

/*
 * Plays the level-complete sequence as a coroutine, from an optional narrated fact to the menu and
 * its two cards. `Open` cancels the previous sequence, `Prepare` resets what it left on screen,
 * and `RunOpening` then goes from step to step, its waits tied to `openTask`. `isBusy` stays set
 * from `Prepare` until `HandleCardsArrived`, and a press on either card sets it again, so one
 * press counts per opening. The voice-over has its own `audioTask`, because it starts after the
 * sequence has ended and must be stoppable separately.
 */
#include "avatar/success_modal.h"

#include <fmt/format.h>

#include <utility>

#include "avatar/location_card.h"
#include "backend/global.h"
#include "platform/core/delay.h"
#include "platform/core/run_context.h"
#include "platform/core/task_helpers.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "shell/view_manager.h"
#include "shell/wire_button.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

using platform::core::CancellationToken;
using platform::core::Delay;
using platform::core::Task;
using platform::scene::GameObject;
using platform::scene::Handle;
using platform::scene::Transform;
using platform::scene::Vector3;
using platform::tween::Ease;
using platform::tween::Tween;

namespace {

// Adds the group where the scene has none, so a fade has something to act on; a missing object
// gives null, which the callers check for.
platform::ui::CanvasGroup* CanvasOf(GameObject* object) {
    return object ? &object->GetOrAddComponent<platform::ui::CanvasGroup>() : nullptr;
}

void Show(const Handle<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}

// Matches by substring, so names with a prefix or suffix around either word count too.
bool IsTalkingLoop(const std::string& animation) {
    return animation.find("buildMouthLoop") != std::string::npos ||
           animation.find("buildSpeakLoop") != std::string::npos;
}

}  // namespace

void SuccessModal::Awake() {
    RegisterInstance(*this);
    const Transform& root = GetTransform();
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
    BackgroundOverlay = FindChild(root, "BackgroundOverlay");
    BackgroundOverlayCanvas = CanvasOf(BackgroundOverlay.Get());
    menu = FindChild(root, "Menu");
    MenuBackground = FindChild(root, "Menu/MenuBackground");
    MenuBackgroundCanvas = CanvasOf(MenuBackground.Get());
    cards = FindChild(root, "Menu/Cards");
    cardsCanvas = CanvasOf(cards.Get());
    facts = FindChild(root, "Facts");
    factCanvas = CanvasOf(facts.Get());
    factsContainer = FindChild(root, "Facts/FactsContainer");
    environmentCard = FindChild(root, "Menu/Cards/EnvCard");
    playAgainCard = FindChild(root, "Menu/Cards/PlayAgainCard");
    hotspotPin = FindChild(root, "Menu/Cards/PlayAgainCard/Mask/Pin");
    // Read once, before any bob has moved the pin; read later, it could be a height from the
    // middle of a bob.
    if (GameObject* pin = hotspotPin.Get()) pinHomeY = pin->GetTransform().LocalPosition().y;

    // The names are collected once here and searched by `StartTalking` at each opening. Without a
    // host the list stays empty.
    host = FindChildComponent<platform::anim::UiSkeleton>(root, "Facts/Host");
    if (platform::anim::UiSkeleton* speaker = host.Get())
        for (const platform::anim::Animation& animation : speaker->Data().Animations())
            hostAnimations.push_back(animation.Name());

    WireButton(root, "Menu/Cards/PlayAgainCard/PlayAgainButton", this, &SuccessModal::HandlePlayAgainClick);
    WireButton(root, "Menu/Cards/EnvCard/LocationButton", this, &SuccessModal::HandleLocationClick);
    cub = FindChildComponent<CubSkeleton>(root, "Menu/Cards/EnvCard/Mask/CubUI");
    audioSource = GetComponent<platform::media::AudioSource>();
    GetGameObject().SetActive(false);

    scene = FindChild(root, "Menu/Cards/EnvCard/Mask/Scene");
    if (GameObject* strip = scene.Get())
        if (GameObject* image = FindChild(strip->GetTransform(), "Image1"))
            sceneImageWidth = platform::ui::RectTransform::Of(*image).Width();
}

// Both coroutines run detached and use this component's members, so their waits are cancelled when
// it goes.
void SuccessModal::OnDestroy() {
    openTask.Cancel();
    audioTask.Cancel();
}

void SuccessModal::FixedUpdate() {
    if (GameObject* strip = scene.Get()) LocationCard::ScrollStrip(strip->GetTransform(), sceneImageWidth);
}

void SuccessModal::OpenModal(Action callback) {
    SuccessModal* inst = RequireInstance("OpenModal");
    if (!inst) {
        // The activity waits for this callback to go on; without a modal there is nothing to wait for.
        if (callback) callback();
        return;
    }
    inst->Open(std::move(callback));
}

// The old sequence is cancelled before `Prepare` resets the screen, so it cannot go on over the
// new one. A cancelled source stays cancelled, hence the fresh one for the new token. The audio
// source is stopped as well, because cancelling a narration only ends the wait for it, not the
// clip.
void SuccessModal::Open(Action onPlayAgain) {
    openTask.Cancel();
    openTask = platform::core::CancellationTokenSource();
    audioTask.Cancel();
    if (platform::media::AudioSource* source = audioSource.Get()) source->Stop();
    Prepare();
    platform::core::Forget(RunOpening(std::move(onPlayAgain), openTask.Token()));
}

// Brings the modal back to its starting look from whatever state it was in, including halfway
// through a close. The tween on the modal itself is the closing fade, whose completion would hide
// this opening, so it has to go before the modal is shown again.
void SuccessModal::Prepare() {
    isBusy = true;
    // What an earlier opening or close left running would otherwise finish over this one.
    Tween::Cancel(GetGameObject());
    for (const Handle<GameObject>* part : {&MenuBackground, &cards, &environmentCard, &playAgainCard})
        if (GameObject* object = part->Get()) Tween::Cancel(*object);

    // A close leaves the whole modal at alpha 0, so it must be raised again here.
    if (platform::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1);
    if (platform::ui::CanvasGroup* group = MenuBackgroundCanvas.Get()) group->SetAlpha(0);
    GetTransform().SetLocalPosition({0, 0, 0});
    GetGameObject().SetActive(true);
    Show(menu, false);
    Show(BackgroundOverlay, false);
    Show(facts, false);
    StartPinBob();
}

// Runs after the menu is activated, and reads the selection then, so a cub changed during the fact
// is the one shown.
void SuccessModal::ShowCub() {
    CubSkeleton* avatar = cub.Get();
    if (!avatar) return;
    if (const std::shared_ptr<Cub> selected = CubStore::SelectedCub())
        avatar->SetupCub(*selected);
    else
        Log::Warning("SuccessModal.OpenModal() no selected cub to show");
}

void SuccessModal::StartPinBob() {
    GameObject* pin = hotspotPin.Get();
    if (!pin) return;
    // One bob at a time, always from the set-up height: a bob left running from an earlier opening would
    // outlive this one and start the next from wherever it had got to.
    Tween::Cancel(*pin);
    // Only the height is reset; x and z stay as they are.
    const Vector3 at = pin->GetTransform().LocalPosition();
    pin->GetTransform().SetLocalPosition({at.x, pinHomeY, at.z});
    Tween::MoveLocalY(*pin, PinHeight, PinSeconds).SetLoopPingPong(-1);
}

// Resets all facts before picking one, since an earlier opening may have been cut off with its
// fact showing. A false result sends `RunOpening` straight to the menu.
bool SuccessModal::ShowFact() {
    Show(facts, true);
    if (platform::ui::CanvasGroup* group = factCanvas.Get()) group->SetAlpha(1);
    factsArray.clear();
    if (GameObject* container = factsContainer.Get()) {
        const Transform& children = container->GetTransform();
        for (std::size_t i = 0; i < children.ChildCount(); ++i) {
            GameObject& child = children.GetChild(i).GetGameObject();
            // Other children of the container are neither hidden nor eligible for the pick.
            if (child.Name().find("Fact") == std::string::npos) continue;
            child.SetActive(false);
            Tween::Cancel(child);
            // The first child is the background, whose breathing loops without end and would
            // otherwise run on under the next opening.
            if (child.GetTransform().ChildCount() > 0)
                Tween::Cancel(child.GetTransform().GetChild(0).GetGameObject());
            factsArray.emplace_back(&child);
        }
    }
    // Cleared before the early return, so no handle to an earlier opening's fact survives an empty
    // container.
    fact = nullptr;
    factBackground = nullptr;
    if (factsArray.empty()) {
        Log::Warning("SuccessModal.OpenModal() no fact in the facts container");
        return false;
    }
    // The pick is used directly as an index, so the upper bound has to be exclusive: three facts
    // give 0, 1 or 2.
    const int chosen =
        platform::core::RunContext::Current().Rand().Range(0, static_cast<int>(factsArray.size()));
    GameObject& shown = *factsArray[static_cast<std::size_t>(chosen)];
    fact = &shown;
    shown.SetActive(true);
    Tween::Alpha(shown, 1, FactFadeSeconds).SetFrom(0.0f);
    if (shown.GetTransform().ChildCount() > 0) {
        GameObject& background = shown.GetTransform().GetChild(0).GetGameObject();
        factBackground = &background;
        // A cancelled breath can stop anywhere between 1 and 1.2, and the next would start from
        // there.
        background.GetTransform().SetLocalScale({1, 1, 1});
        Tween::Scale(background, FactScale, FactScaleSeconds).SetLoopPingPong(-1);
    }
    return true;
}

// The search does not stop at a match, so with several talking loops the last in the skeleton's
// order is used.
void SuccessModal::StartTalking() {
    mouthLoopAnimation.clear();
    for (const std::string& animation : hostAnimations)
        if (IsTalkingLoop(animation)) mouthLoopAnimation = animation;
    platform::anim::UiSkeleton* speaker = host.Get();
    if (!speaker || mouthLoopAnimation.empty()) {
        Log::Warning("SuccessModal.OpenModal() the host has no talking loop");
        return;
    }
    speaker->GetAnimationState().SetAnimation(TalkTrack, mouthLoopAnimation, true);
}

// Finds the narration by the fact object's name; if two entries share it, the later one wins. An
// entry without a clip is treated like a missing one.
Task<> SuccessModal::PlayNarration(CancellationToken token) {
    const std::string factName = fact ? fact->Name() : std::string();
    const SuccessModalSound* narration = nullptr;
    for (const SuccessModalSound& entry : FactAudio)
        if (entry.name == factName) narration = &entry;
    if (!narration || !narration->clip) {
        Log::Warning(fmt::format("SuccessModal.OpenModal() no narration for {}", factName));
        co_return;
    }
    const platform::media::AudioClip clip = *narration->clip;
    if (platform::media::AudioSource* source = audioSource.Get()) {
        source->SetClip(clip);
        source->Play();
    }
    // The whole narration, whether or not a source plays it: the child cannot cut it short.
    co_await Delay(static_cast<std::int64_t>(clip.LengthSeconds() * 1000), token);
}

// An opening replaced during the fact ends at the wait it is in, so it never reaches the menu.
// Without a fact there is no wait at all.
Task<> SuccessModal::RunOpening(Action onPlayAgain, CancellationToken token) {
    // `ShowFact` is not called when facts are switched off, so the facts stay hidden as `Prepare`
    // left them.
    const bool withFact = IncludeFact && ShowFact();
    if (withFact) {
        co_await Delay(BeforeOverlayMs, token);
        Show(BackgroundOverlay, true);
        StartTalking();
        const Task<> narrated = PlayNarration(token);
        co_await narrated;
        if (platform::anim::UiSkeleton* speaker = host.Get())
            speaker->GetAnimationState().SetEmptyAnimation(TalkTrack, HostSilenceSeconds);
        co_await Delay(AfterNarrationMs, token);
        if (GameObject* shown = fact.Get()) Tween::Alpha(*shown, 0, FactFadeSeconds);
    }

    // Stored only once the menu is due, so an opening cancelled during its fact never replaces the
    // callback.
    callback = std::move(onPlayAgain);
    Show(menu, true);
    ShowCub();
    // After a fact `BackgroundOverlay` is already up, so the menu's own backdrop keeps the alpha 0
    // set by `Prepare`.
    if (!withFact)
        if (platform::ui::CanvasGroup* group = MenuBackgroundCanvas.Get()) {
            group->SetAlpha(0);
            Tween::AlphaCanvas(*group, 1, MenuFadeSeconds);
        }
    LocationCard::FlyIn(cardsCanvas.Get(), environmentCard.Get(), playAgainCard.Get(), this,
                        &SuccessModal::HandleCardsArrived);
}

// The voice-over is started without being awaited, so the buttons respond while it is still
// playing.
void SuccessModal::HandleCardsArrived() {
    audioTask.Cancel();
    audioTask = platform::core::CancellationTokenSource();
    platform::core::Forget(PlayVoiceOver(audioTask.Token()));
    isBusy = false;
}

Task<> SuccessModal::PlayVoiceOver(CancellationToken token) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) co_return;
    // A name missing from the scene's sounds is logged by the service; the modal goes on without it.
    const Task<> said = audio->PlaySoundAsync("LevelComplete", token);
    // Cancelling is the normal end when the child presses play again early; `OutcomeOf` keeps that
    // from surfacing as an error in a detached task.
    co_await platform::core::OutcomeOf(said);
}

// Busy is not cleared here: it holds through the fade and the hidden time until the next opening's
// cards arrive.
void SuccessModal::HandlePlayAgainClick() {
    if (isBusy) return;
    isBusy = true;
    audioTask.Cancel();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
    if (platform::ui::CanvasGroup* group = canvasGroup.Get())
        Tween::AlphaCanvas(*group, 0, CloseSeconds)
            .SetEase(Ease::OutCubic)
            .SetOnComplete(this, &SuccessModal::HandleFadedOut);
    else
        HandleFadedOut();
}

// Hiding comes before the callback, which may open the modal again; in the other order the new
// opening would be hidden.
void SuccessModal::HandleFadedOut() {
    GetGameObject().SetActive(false);
    // Nothing bobs on a hidden modal; the next opening starts the pin again.
    if (GameObject* pin = hotspotPin.Get()) Tween::Cancel(*pin);
    // Runs a copy, because an opening made from inside the callback can overwrite the member while
    // it is still executing.
    if (const Action playAgain = callback) playAgain();
}

// Shares `isBusy` with play again, so whichever button is pressed first shuts out the other.
void SuccessModal::HandleLocationClick() {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
    // The location name is used twice: `Forest` would give `Forest/ForestScene`.
    ViewManager::OpenSceneTrans(fmt::format("{0}/{0}Scene", Global::CurrentLocation()));
}

}  // namespace Ostrevan

/*
 * Fades in a modal where a host speaks a random line, then swaps the host for two cards. One card
 * closes the modal and runs the caller's callback, the other opens the location selector. Each
 * stage starts the next when its tween or the awaited line ends, and where the modal or the host
 * has no canvas group the next stage is called directly. isBusy is cleared once the modal has
 * faded in and set by the first choice, so one opening takes one choice.
 */
#include "world/cutscene_modal.h"

#include <fmt/format.h>

#include <utility>

#include "avatar/location_card.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/core/text.h"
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
using platform::core::Task;
using platform::scene::GameObject;
using platform::scene::Transform;
using platform::tween::Ease;
using platform::tween::Tween;

namespace {

// Adds the group if the object lacks one. A missing object gives null, which SetAlpha and the
// fades take as nothing to do.
platform::ui::CanvasGroup* CanvasOf(GameObject* object) {
    return object ? &object->GetOrAddComponent<platform::ui::CanvasGroup>() : nullptr;
}

void SetAlpha(const platform::scene::Handle<platform::ui::CanvasGroup>& group, float alpha) {
    if (platform::ui::CanvasGroup* g = group.Get()) g->SetAlpha(alpha);
}

/// The keep-exploring card sets off just before the other one.
constexpr LocationCard::FlyInDelays CardDelays{0.15f, 0.05f, 0.15f};

}  // namespace

void CutsceneModal::Awake() {
    RegisterInstance(*this);
    const Transform& root = GetTransform();
    localAudio = GetComponent<LocalAudio>();
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
    host = FindChildComponent<platform::anim::UiSkeleton>(root, "Host");
    hostCanvasGroup = CanvasOf(FindChild(root, "Host"));
    cards = FindChild(root, "Cards");
    cardsCanvasGroup = CanvasOf(cards.Get());
    envCard = FindChild(root, "Cards/EnvCard");
    earthCard = FindChild(root, "Cards/EarthCard");
    cub = FindChildComponent<CubSkeleton>(root, "Cards/EnvCard/Mask/CubUI");
    scene = FindChild(root, "Cards/EnvCard/Mask/Scene");
    // Measured once here, then handed to ScrollStrip at each fixed step.
    if (GameObject* strip = scene.Get())
        if (GameObject* image = FindChild(strip->GetTransform(), "Image1"))
            sceneImageWidth = platform::ui::RectTransform::Of(*image).Width();

    // The card and its button share a handler, so a tap on either counts; if one tap reached both,
    // BeginChoice would let only the first through.
    for (const char* path : {"Cards/EnvCard", "Cards/EnvCard/Button"})
        WireButton(root, path, this, &CutsceneModal::HandleEnvCardClick);
    for (const char* path : {"Cards/EarthCard", "Cards/EarthCard/Button"})
        WireButton(root, path, this, &CutsceneModal::HandleEarthCardClick);

    // Open reverses both steps: it activates the object and then fades it up from this 0.
    SetAlpha(canvasGroup, 0);
    GetGameObject().SetActive(false);
}

void CutsceneModal::OnDestroy() {
    // Talk works on this object's members after each wait, so it must not carry on once the object
    // is gone.
    talk.Cancel();
}

void CutsceneModal::FixedUpdate() {
    if (GameObject* strip = scene.Get()) LocationCard::ScrollStrip(strip->GetTransform(), sceneImageWidth);
}

// ---- the opening ----

void CutsceneModal::OpenModal(std::function<void()> onKeepExploring) {
    CutsceneModal* inst = RequireInstance("OpenModal");
    // With no modal to show, the callback runs at once, so the caller's flow goes on as if the
    // child had chosen to keep exploring.
    if (!inst) {
        if (onKeepExploring) onKeepExploring();
        return;
    }
    inst->Open(std::move(onKeepExploring));
}

void CutsceneModal::Open(std::function<void()> onKeepExploring) {
    // A Talk still waiting on its delay or its line would otherwise go on to bring in the cards
    // during the new opening.
    talk.Cancel();
    // What an earlier opening or close left running would otherwise finish over this one.
    Tween::Cancel(GetGameObject());
    GetTransform().SetLocalPosition({0, 0, 0});
    GetGameObject().SetActive(true);
    InitModal();
    callback = std::move(onKeepExploring);
    if (platform::ui::CanvasGroup* group = canvasGroup.Get())
        Tween::AlphaCanvas(*group, 1, FadeSeconds)
            .SetEase(Ease::OutCubic)
            .SetOnComplete(this, &CutsceneModal::HandleFadedIn);
    else
        HandleFadedIn();
}

void CutsceneModal::InitModal() {
    // Read anew at each opening, so a cub selected since the last one is shown.
    if (CubSkeleton* avatar = cub.Get()) {
        if (const std::shared_ptr<Cub> selected = CubStore::SelectedCub())
            avatar->SetupCub(*selected);
        else
            Log::Warning("CutsceneModal.InitModal() no selected cub to show");
    }
    // Puts the stage back to its state before the talk, since an earlier opening may have left the
    // cards on show.
    SetAlpha(cardsCanvasGroup, 0);
    if (GameObject* shown = cards.Get()) shown->SetActive(false);
    SetAlpha(hostCanvasGroup, 0);
}

void CutsceneModal::HandleFadedIn() {
    StartModal();
    isBusy = false;
}

void CutsceneModal::StartModal() {
    // A cancelled source stays cancelled, so each talk needs a new one; Open and OnDestroy cancel
    // whichever is current.
    talk = platform::core::CancellationTokenSource();
    platform::core::Forget(Talk(talk.Token()));
}

bool CutsceneModal::HasLine() const {
    const LocalAudio* bank = localAudio.Get();
    if (!bank) return false;
    for (const Sound& sound : bank->Sounds)
        if (sound.name.rfind(LinePrefix, 0) == 0) return true;
    return false;
}

Task<> CutsceneModal::Talk(CancellationToken token) {
    if (platform::ui::CanvasGroup* group = hostCanvasGroup.Get()) {
        group->GetGameObject().SetActive(true);
        Tween::AlphaCanvas(*group, 1, HostFadeInSeconds).SetEase(Ease::OutCubic);
    }
    if (platform::anim::UiSkeleton* speaker = host.Get())
        speaker->GetAnimationState().SetAnimation(IdleTrack, IdleAnimation, true);
    co_await platform::core::Delay(TalkDelayMs, token);

    if (HasLine()) {
        // The mouth loops on a track of its own, so the idle keeps playing, and it loops because
        // the length of the randomly picked line is not known here.
        if (platform::anim::UiSkeleton* speaker = host.Get())
            speaker->GetAnimationState().SetAnimation(TalkTrack, MouthAnimation, true);
        const Task<> line = localAudio->PlayRandomSoundAsync(LinePrefix, token);
        co_await line;
        // The host is fetched again because it may have gone during the wait. The empty animation
        // blends the mouth out instead of stopping it abruptly.
        if (platform::anim::UiSkeleton* speaker = host.Get())
            speaker->GetAnimationState().SetEmptyAnimation(TalkTrack, MouthMixSeconds);
    } else {
        // Without a line the host has nothing to say, but the child must still be offered the cards.
        Log::Warning(fmt::format("CutsceneModal.StartModal() no line beginning with '{}'", LinePrefix));
    }

    if (platform::ui::CanvasGroup* group = hostCanvasGroup.Get())
        Tween::AlphaCanvas(*group, 0, HostFadeOutSeconds)
            .SetDelay(HostFadeOutDelay)
            .SetEase(Ease::OutCubic)
            .SetOnComplete(this, &CutsceneModal::HideHost);
    else
        HideHost();
}

// Reached from the fade's completion, or straight from Talk when the host has no canvas group, so
// the cards follow either way.
void CutsceneModal::HideHost() {
    if (platform::ui::CanvasGroup* group = hostCanvasGroup.Get()) group->GetGameObject().SetActive(false);
    ShowCards();
}

void CutsceneModal::ShowCards() {
    // InitModal left the cards inactive, so they are switched on before they fly in.
    if (GameObject* shown = cards.Get()) shown->SetActive(true);
    if (GameObject* card = earthCard.Get())
        Log::Info(
            fmt::format("cardPos: {}", platform::core::FormatNumber(card->GetTransform().Position().y)));
    const LocationCard::Rises rises =
        LocationCard::FlyIn(cardsCanvasGroup.Get(), envCard.Get(), earthCard.Get(), CardDelays);
    // The spoken instruction waits for the card to arrive, so without that card it is not played.
    if (envCard.Get()) rises.locationCard.SetOnComplete(this, &CutsceneModal::HandleEnvCardArrived);
}

void CutsceneModal::HandleEnvCardArrived() {
    if (LocalAudio* bank = localAudio.Get()) bank->PlaySound("Instruction");
}

// ---- the choices ----

bool CutsceneModal::BeginChoice() {
    // The flag stays set until the next opening has faded in, so a second tap on either card
    // during the closing fade does nothing.
    if (isBusy) return false;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    return true;
}

void CutsceneModal::HandleEnvCardClick() {
    if (BeginChoice()) Close();
}

void CutsceneModal::Close() {
    if (platform::ui::CanvasGroup* group = canvasGroup.Get())
        Tween::AlphaCanvas(*group, 0, FadeSeconds)
            .SetDelay(CloseDelay)
            .SetEase(Ease::OutCubic)
            .SetOnComplete(this, &CutsceneModal::HandleClosed);
    else
        HandleClosed();
}

void CutsceneModal::HandleClosed() {
    // Deactivated before the callback runs, so a callback that opens the modal again is not
    // undone. The callback is called through a local copy, because such a reopening replaces the
    // member while the call is still running.
    GetGameObject().SetActive(false);
    if (const std::function<void()> keepExploring = callback) keepExploring();
}

void CutsceneModal::HandleEarthCardClick() {
    // The modal is not closed and the callback not run here; isBusy stays set, so further taps are
    // ignored while the scene changes.
    if (BeginChoice()) ViewManager::OpenScene("UIScene", "LocationSelectorView");
}

}  // namespace Ostrevan

/*
 * Connects the hub's buttons to their screens and runs each opening as a coroutine. OnViewOpen
 * clears the busy flag, keeps the arguments it can use and starts OpenAsync, which dresses the
 * avatar, may wait for rewards and then starts the wave. A number taken from `openings` lets a
 * waiting coroutine notice that a newer opening or a close has overtaken it. Accepted clicks leave
 * the busy flag set until the next OnViewOpen, and the collections, creator and ladder are handed
 * ReopenFade or ReopenTree as their way back.
 */
#include "avatar/cub_hub_view.h"

#include <fmt/format.h>

#include "avatar/location_cutscenes.h"
#include "backend/auth.h"
#include "backend/global.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "shell/view_manager.h"
#include "shell/wire_button.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

using platform::core::Task;

namespace {

constexpr const char* UISceneName = "UIScene";
constexpr const char* HubTransition = "CubHubTransition";

bool InUIScene() {
    return platform::scene::SceneManager::GetActiveScene().Name() == UISceneName;
}

}  // namespace

void CubHubView::Awake() {
    const platform::scene::Transform& root = GetTransform();
    WireButton(root, "BackButton", this, &CubHubView::HandleBackClick);
    WireButton(root, "ViewButtons/CubEditorButton", this, &CubHubView::HandleCubEditorClick);
    WireButton(root, "ViewButtons/CardCollectionButton", this, &CubHubView::HandleCardCollectionClick);
    WireButton(root, "ViewButtons/BadgeCollectionButton", this, &CubHubView::HandleBadgeCollectionClick);
    WireButton(root, "ViewButtons/TreeCollectionButton", this, &CubHubView::HandleTreeCollectionClick);
    starButton = FindChildComponent<StarButton>(root, "StarButton");
    if (StarButton* star = starButton.Get()) star->OnClick = [this] { HandleStarClick(); };
    cubLarge = FindChildComponent<CubSkeleton>(root, "CubLargeUI");
    nameText = FindChildComponent<platform::ui::Text>(root, "Text");
    localAudio = GetComponentInChildren<LocalAudio>(true);
}

void CubHubView::OnViewOpen(ViewArgsPtr args) {
    isBusy = false;
    if (StarButton* star = starButton.Get()) star->Refresh();
    // Null arguments leave viewArgs alone, so a return from a collection keeps the back action of
    // the last opening that brought CubHubViewArgs. Arguments of another type are logged and keep
    // it too.
    if (args) {
        if (auto given = std::dynamic_pointer_cast<const CubHubViewArgs>(args))
            viewArgs = std::move(given);
        else
            Log::Error("CubHubView.OnViewOpen() arguments are not CubHubViewArgs");
    }
    // If the first opening runs as 1 and a close raises `openings` to 2, a reward wait ending
    // later finds 1 != 2 and stops before the wave.
    platform::core::Forget(OpenAsync(args != nullptr, ++openings));
}

void CubHubView::OnViewClose() {
    ++openings;
    CancelInvoke(&CubHubView::AnimateCub);
}

Task<> CubHubView::OpenAsync(bool argsGiven, std::uint64_t opening) {
    const std::shared_ptr<Cub> cub = CubStore::SelectedCub();
    if (!cub) Log::Error("CubHubView.OnViewOpen() no cub selected");
    if (cub) {
        if (CubSkeleton* avatar = cubLarge.Get()) avatar->SetupCub(*cub);
        if (platform::ui::Text* text = nameText.Get()) text->SetText(cub->Name);
    }
    if (cub && Auth::Status() == AuthStatus::Authed) {
        // OutcomeOf hands a failure or cancellation back as a value, so the hub can log it and go
        // on. The local shared_ptr keeps the cub alive even if the selection changes meanwhile.
        const platform::core::Outcome<> loaded =
            co_await platform::core::OutcomeOf(cub->Rewards.IsLoadedTask());
        if (loaded.Failed())
            Log::Error(fmt::format("CubHubView.OnViewOpen() rewards not loaded: {}", loaded.FullText()));
        else if (loaded.Canceled())
            Log::Warning("CubHubView.OnViewOpen() rewards loading cancelled");
        // Left or reopened while waiting: that later opening (or nothing) owns the screen now.
        if (opening != openings) co_return;
    }
    // One opening can follow another without a close between them; cancelling first keeps a single
    // repeat running.
    CancelInvoke(&CubHubView::AnimateCub);
    InvokeRepeating(&CubHubView::AnimateCub, 0, AnimateEverySeconds);
    LocationCutscenes::OnCutsceneOpened();
    if (!argsGiven) co_return;
    co_await platform::core::Delay(VoiceOverDelayMs);
    if (LocalAudio* bank = localAudio.Get()) bank->PlaySound("CubHubVO");
}

// Replaces whatever track 0 plays and queues the rest: the still pose at 0 s, the wave at 0.25 s,
// then the idle loop once the wave has ended, until the next call starts over.
void CubHubView::AnimateCub() {
    CubSkeleton* avatar = cubLarge.Get();
    platform::anim::AnimationState* state = avatar ? avatar->AnimationState() : nullptr;
    if (!state) return;
    state->SetAnimation(0, "buildStill", false);
    state->AddAnimation(0, "buildWave", false, WaveDelaySeconds);
    state->AddAnimation(0, "buildIdle", true, 0);
}

bool CubHubView::Accept() {
    if (isBusy) return false;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    return true;
}

void CubHubView::ReopenFade() {
    ViewManager::OpenViewFade("CubHubView");
}

void CubHubView::ReopenTree() {
    if (InUIScene())
        ViewManager::OpenView("CubHubView", HubTransition);
    else
        ViewManager::OpenViewTrans("CubHubView");
}

void CubHubView::HandleBackClick() {
    if (isBusy) return;
    // Checked before Accept, so a hub without a back action does not become busy and its other
    // buttons still answer.
    if (!viewArgs || !viewArgs->OnBackClick) {
        Log::Error("CubHubView.HandleBackClick() no back action was given");
        return;
    }
    Accept();
    LocationCutscenes::OnCutsceneClosed();
    viewArgs->OnBackClick();
}

void CubHubView::HandleCubEditorClick() {
    if (!Accept()) return;
    // Goes straight to the creator, not to "CubEditorView"; `false` asks for editing instead of
    // creating.
    ViewManager::OpenViewFade(
        "CubCreatorView", std::make_shared<CubCreatorViewArgs>(false, CubCreatorPanel::Skin, &ReopenFade));
}

void CubHubView::HandleCardCollectionClick() {
    if (!Accept()) return;
    ViewManager::OpenViewFade("CardCollectionView", std::make_shared<CardCollectionViewArgs>(&ReopenFade));
}

void CubHubView::HandleBadgeCollectionClick() {
    if (!Accept()) return;
    ViewManager::OpenViewFade("BadgeCollectionView", std::make_shared<BadgeCollectionViewArgs>(&ReopenFade));
}

void CubHubView::HandleTreeCollectionClick() {
    if (!Accept()) return;
    const std::string transition =
        InUIScene() ? std::string(HubTransition) : fmt::format("{}Transition", Global::CurrentLocation());
    ViewManager::OpenView("TreeCollectionView", transition,
                          std::make_shared<TreeCollectionViewArgs>(&ReopenTree));
}

void CubHubView::HandleStarClick() {
    if (!Accept()) return;
    ViewManager::OpenViewFade("LadderView", std::make_shared<LadderViewArgs>(&ReopenFade));
}

}  // namespace Ostrevan

/*
 * Runs a location scene from arrival to departure by moving one scene state between intro,
 * exploring, map and modal. StartIntros binds the selected cub's progress, then picks the
 * tutorial, the host's greeting or plain exploring. Each state change goes through SetSceneState,
 * which sizes the camera, drives the animator and tells listeners and hotspots. Hotspot submits,
 * star rewards and the cutscene each mark the view busy and enter the modal state, and their
 * closing handlers undo both. Timed sequences are coroutines started without waiting; the intros
 * share one cancellation source, so whatever overtakes them can stop them.
 */
#include "world/location_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "avatar/location_cutscenes.h"
#include "backend/analytics.h"
#include "backend/global.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/input/screen.h"
#include "platform/scene/transform.h"
#include "shell/audio_manager.h"
#include "shell/view_args.h"
#include "shell/view_manager.h"
#include "state/catalogues/reward_meta.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "state/log.h"
#include "state/reward.h"
#include "world/cutscene_modal.h"
#include "world/hotspot_controller.h"
#include "world/location_host.h"
#include "world/location_view.h"
#include "world/player1.h"
#include "world/star_parent.h"

namespace Ostrevan {

namespace {

using platform::core::CancellationToken;
using platform::core::Task;

// Holds no director of its own: it forwards to static methods that look up the live one for each
// call, so a single registration can serve one scene after another.
class DirectorCutscenes : public LocationCutsceneService {
public:
    void OnCutsceneOpened() override { LocationManager::OnCutsceneOpened(); }
    void OnCutsceneClosed() override { LocationManager::OnCutsceneClosed(); }
};

/// The scene's director while it lives: none once it is marked for destruction.
LocationManager* LiveDirector() {
    LocationManager* director = LocationManager::Instance();
    return director && !director->GetGameObject().IsDestroyed() ? director : nullptr;
}

// Half the normal level, so speech stands out over the music: 0.3 becomes 0.15.
constexpr float DuckedMusicVolume = LocationManager::MusicVolume * 0.5f;

void SetMusicVolume(float volume) {
    if (AudioManager* audio = AudioManager::Instance()) audio->SetVolume("Music", volume);
}

// Starts the loop at the given volume, whereas SetMusicVolume adjusts what is set for "Music"
// without starting it. Both do nothing when there is no audio manager.
void LoopMusic(float volume) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundLoop("Music", volume);
}

}  // namespace

// ---- set-up and end ----

void LocationManager::Awake() {
    RegisterInstance(*this);
    // Awake runs for each new director, so the service is registered just the first time.
    if (!LocationCutscenes::Registered()) LocationCutscenes::Register(std::make_unique<DirectorCutscenes>());
    animator = GetGameObject().GetComponent<platform::anim::Animator>();
    sceneSwitch.Watch(this, &LocationManager::HandleSceneOpenFailed);
    if (platform::scene::GameObject* host = LocationHost.Get()) {
        locationHost = host->GetComponent<ILocationHost>();
        if (!locationHost) Log::Warning(fmt::format("LocationManager.Awake() no host on {}", host->Name()));
    }
    for (const auto& hotspot : Hotspots)
        if (HotspotController* controller = hotspot.Get())
            controller->OnPopupSubmit =
                [director = platform::scene::Handle<LocationManager>(this)](HotspotController& submitted) {
                    // The callback holds a handle rather than a bare pointer, so a submit arriving
                    // after the director has gone is dropped.
                    if (LocationManager* live = director.Get()) live->HandleHotspotPopupSubmit(submitted);
                };
}

void LocationManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    Log::Info("LocationManager.OnApplicationPause() paused: saving the star count");
    SaveStarCount();
}

// The intro is cancelled and the star subscription dropped before the save, so neither a pending
// tutorial step nor a star change can start new work on a director that is ending.
void LocationManager::OnDestroy() {
    Log::Info("LocationManager.OnDestroy() the scene ends: saving the star count");
    CancelIntro();
    starCountChanged.Reset();
    SaveStarCount();
}

void LocationManager::SaveStarCount() {
    // Nothing to save before a cub is chosen (a scene opened straight from a development road).
    if (!CubStore::SelectedCub()) return;
    platform::core::Forget(CubStore::SaveStarCount(false));
}

ILocationHost* LocationManager::Host() const {
    return locationHost.Get();
}

// ---- the scene state ----

void LocationManager::SetSceneState(Ostrevan::SceneState state) {
    // Setting the same state again only warns: the camera, the animator, the listeners and any map
    // mode are all applied once more.
    if (state == sceneState) Log::Warning(fmt::format("SetSceneState() state not changed: {}", state));
    SetOrthographicSize(state);
    const Ostrevan::SceneState old = sceneState;
    sceneState = state;
    // The animator receives the enum's numeric value, so renumbering SceneState also changes what
    // its "State" parameter means.
    if (platform::anim::Animator* machine = animator.Get())
        machine->SetInteger("State", static_cast<int>(state));
    sceneStateChanged.Raise(state);
    if (state == Ostrevan::SceneState::Map) {
        for (const auto& hotspot : Hotspots)
            if (HotspotController* controller = hotspot.Get()) controller->SetMapMode();
    } else if (state == Ostrevan::SceneState::Exploring && old == Ostrevan::SceneState::Map) {
        // Exploring mode is handed back to the hotspots only on a direct step from the map;
        // arriving from the intro or a modal leaves their mode as it was.
        for (const auto& hotspot : Hotspots)
            if (HotspotController* controller = hotspot.Get()) controller->SetExploringMode();
    }
}

void LocationManager::SetOrthographicSize(Ostrevan::SceneState state) {
    const int height = platform::input::Screen::Height();
    // A screen height of zero would divide by zero, so the shape is then taken as square.
    const float aspect =
        height > 0 ? static_cast<float>(platform::input::Screen::Width()) / static_cast<float>(height) : 1.0f;
    LocationManager* inst = Instance();
    if (!inst) return;
    switch (state) {
        case Ostrevan::SceneState::Exploring:
            // The size grows on narrow screens to keep the visible width, and 15 is the floor. At
            // 16:9, 5333 / 1.778 / 200 is just under 15, so 15 is used; at 4:3 it comes to about
            // 20.
            if (auto* camera = inst->ExploringCamera.Get())
                camera->OrthographicSize = std::max(15.0f, 5333 / aspect / 200);
            break;
        case Ostrevan::SceneState::Intro:
            // The same rule with a tighter view: about 10 at 16:9, where the floor takes over, and
            // about 13.3 at 4:3.
            if (auto* camera = inst->IntroCamera.Get())
                camera->OrthographicSize = std::max(10.0f, 3555 / aspect / 200);
            break;
        case Ostrevan::SceneState::Map:
            if (auto* camera = inst->MapCamera.Get()) {
                // The size is half the visible height, so the larger of the two halves shows at
                // least MapMinHeight and the full MapWidth. With a minimum height of 20, a width
                // of 60 and an aspect of 2, that is max(10, 15) = 15.
                const float size = std::max(inst->MapMinHeight * 0.5f, inst->MapWidth / aspect * 0.5f);
                camera->OrthographicSize = size;
                platform::scene::Transform& transform = camera->GetTransform();
                platform::scene::Vector3 position = transform.LocalPosition();
                // A view shorter than the map is lowered until its bottom edge sits half a map
                // height below zero. With a size of 10 and a MapHeight of 30, y is -5 and the view
                // spans -15 to 5. A view taller than the map stays at 0 instead of moving up.
                position.y = std::min(0.0f, size - inst->MapHeight * 0.5f);
                transform.SetLocalPosition(position);
            }
            break;
        // A modal leaves the cameras as the previous state set them.
        case Ostrevan::SceneState::Modal:
            break;
    }
}

// ---- the start and the intros ----

void LocationManager::StartIntros() {
    std::shared_ptr<Cub> selected = CubStore::SelectedCub();
    if (!selected) {
        // Without a cub there is no progress to bind: the scene is only explored.
        Log::Error("LocationManager.StartIntros() no cub selected");
        PlayNoIntro();
        return;
    }
    cub = selected;
    // Stays null when no cub is selected, which is why the hotspot submit checks it before
    // counting a visit.
    locationData = &CubStore::GetLocationData();
    for (const auto& hotspot : Hotspots)
        if (HotspotController* controller = hotspot.Get())
            controller->Init(*locationData, HotspotStarsDelayMs);

    const std::optional<std::string>& previous = ViewManager::PreviousSceneName();
    const bool fromGlobe = previous && *previous == "UIScene";
    // Stars start afresh when the child comes from the globe or when no previous scene is known.
    // Coming back from another scene, such as a hotspot's, keeps what was collected. The reset
    // comes before StarParent::Init, so the star objects are set up from the final data.
    if (fromGlobe || !previous || previous->empty()) locationData->ResetStars();
    StarParent::Init(*locationData);

    if (fromGlobe) {
        locationData->ResetHotspotVisitedCount();
        // Either a start on this location or stars already earned here marks a returning child,
        // who gets the short greeting instead of the tutorial.
        if (locationData->HasProgress() || cub->HasLocationStars())
            PlayHostIntro();
        else
            PlayTunnelIntro();
    } else {
        // Must come before the cutscene is scheduled: it sets the exploring state, which would
        // otherwise replace the cutscene's modal one.
        PlayNoIntro();
        // The count rises with each submitted hotspot and returns to zero on arrival from the
        // globe. Testing for equality keeps higher counts from opening the cutscene again.
        if (locationData->HotspotVisitedCount() == CutsceneVisit)
            OpenCutsceneModalAfterDelay(CutsceneDelayMs);
    }
    // Subscribed last, so star changes made during the set-up above do not start a reward.
    starCountChanged = cub->StarCountChanged().Subscribe(this, &LocationManager::HandleStarCountChanged);
}

platform::core::CancellationToken LocationManager::NewIntroTask() {
    // Replaces any earlier source, so from here on CancelIntro reaches only the intro that is
    // about to start.
    introTask.emplace();
    return introTask->Token();
}

// Harmless when no intro was started. It only signals the token: the scene state, the controls and
// the music stay for the caller to settle.
void LocationManager::CancelIntro() {
    if (introTask) introTask->Cancel();
}

void LocationManager::PlayTunnelIntro() {
    platform::core::Forget(PlayTunnelIntro_());
}

// Each line lasts as long as its clip, so later steps shift with the clip lengths. Cancelling
// leaves the sequence at its current wait and skips everything after it, including the music and
// the host's zone at the end.
Task<> LocationManager::PlayTunnelIntro_() {
    const CancellationToken token = NewIntroTask();
    Log::Info("LocationManager.PlayTunnelIntro() the first visit's tutorial");
    SetSceneState(Ostrevan::SceneState::Intro);
    LocationView::SetMapButtonActive(false);
    LocationView::DisableCubButton();
    StarParent::HideStars();
    LoopMusic(DuckedMusicVolume);
    if (ILocationHost* host = locationHost.Get()) host->PlayIdle();
    co_await platform::core::Delay(2000, token);
    co_await Say("Tunnel-01-MyNameIs", token);
    co_await platform::core::Delay(500, token);
    co_await Say("Tunnel-02-YouAreNowIn", token);
    co_await platform::core::Delay(500, token);
    // These two timers run beside the next line rather than before it. If that line starts at 8000
    // ms, the button appears at 8800 and the map opens at 9300, while the host is still talking.
    ShowMapButtonAfterDelay(800, token);
    OpenMapAfterDelay(1300, token);
    co_await Say("Tunnel-03-TapTheMap", token);
    co_await platform::core::Delay(500, token);
    co_await Say("Tunnel-04-FindTheHotspots", token);
    co_await platform::core::Delay(500, token);
    ShowStarsAfterDelay(1100, token);
    EnableCubButtonAfterDelay(1100, token);
    co_await Say("Tunnel-05-CollectingStars", token);
    co_await platform::core::Delay(500, token);
    // The child may walk while the last line plays; a hotspot's voice-over then cuts it short.
    SetSceneState(Ostrevan::SceneState::Exploring);
    co_await Say("Tunnel-06-LearnAbout", token);
    // Reached when the last line has ended or was skipped, but not after a cancel, which leaves
    // the music ducked.
    SetMusicVolume(MusicVolume);
    if (ILocationHost* host = locationHost.Get()) host->EnableZone(true);
}

void LocationManager::ShowMapButtonAfterDelay(int delayMs, CancellationToken token) {
    platform::core::Forget(RunAfterDelay(delayMs, std::move(token),
                                         [](LocationManager&) { LocationView::ShowMapButtonWithPulse(); }));
}

void LocationManager::EnableCubButtonAfterDelay(int delayMs, CancellationToken token) {
    platform::core::Forget(RunAfterDelay(delayMs, std::move(token),
                                         [](LocationManager&) { LocationView::EnableCubButtonWithPunch(); }));
}

void LocationManager::OpenMapAfterDelay(int delayMs, CancellationToken token) {
    // The director shows the map alone: the view's map controls stay hidden during the tutorial.
    platform::core::Forget(RunAfterDelay(delayMs, std::move(token), [](LocationManager& director) {
        director.SetSceneState(Ostrevan::SceneState::Map);
    }));
}

void LocationManager::ShowStarsAfterDelay(int delayMs, CancellationToken token) {
    platform::core::Forget(
        RunAfterDelay(delayMs, std::move(token), [](LocationManager&) { StarParent::FadeInStars(); }));
}

// Shared by the tutorial's timed steps. A cancelled wait leaves the coroutine before the step is
// called, so a step still pending when the intro is overtaken never happens.
Task<> LocationManager::RunAfterDelay(int delayMs, CancellationToken token, DelayedStep step) {
    // The director's end cancels the token, which ends this wait while the director still lives.
    co_await platform::core::Delay(delayMs, token);
    step(*this);
}

Task<> LocationManager::Say(std::string soundName, CancellationToken token) {
    ILocationHost* host = locationHost.Get();
    if (!host) {
        Log::Warning(fmt::format("LocationManager.PlayTunnelIntro() no host to say {}", soundName));
        // Returning at once keeps the tutorial going on its pauses alone. The third line is then
        // reached at 3000 ms, so the map opens at 4300, still ahead of exploring at 4500.
        co_return;
    }
    const Task<> line = host->PlayVO(soundName, token);
    // Turns the line's ending into a value, so that a cancel, which must stop the whole tutorial,
    // can be told apart from a failure, which costs just this line.
    const platform::core::Outcome<> said = co_await platform::core::OutcomeOf(line);
    if (said.Canceled()) said.Rethrow();
    // A line the scene cannot play is skipped: stopping here would leave the child on the tutorial's
    // map without stars, cub button or a walking avatar.
    if (said.Failed())
        Log::Error(
            fmt::format("LocationManager.PlayTunnelIntro() {} failed: {}", soundName, said.FullText()));
}

void LocationManager::PlayHostIntro() {
    platform::core::Forget(PlayHostIntro_());
}

Task<> LocationManager::PlayHostIntro_() {
    const CancellationToken token = NewIntroTask();
    Log::Info("LocationManager.PlayHostIntro() the host's greeting");
    SetSceneState(Ostrevan::SceneState::Exploring);
    LoopMusic(DuckedMusicVolume);
    ILocationHost* host = locationHost.Get();
    if (!host) Log::Warning("LocationManager.PlayHostIntro() no host to greet");
    // Without a host the greeting counts as already finished, so the music goes straight back to
    // its normal volume.
    const Task<> greeting = host ? host->PlayIntro(token) : platform::core::CompletedTask();
    // Unlike Say, this does not rethrow a cancel: a greeting cut short by a hotspot must still
    // reach the line that restores the music.
    const platform::core::Outcome<> greeted = co_await platform::core::OutcomeOf(greeting);
    // Cancelled or failed, the greeting gives the music back (the host arms its zone itself).
    if (greeted.Failed())
        Log::Error(
            fmt::format("LocationManager.PlayHostIntro() the greeting failed: {}", greeted.FullText()));
    SetMusicVolume(MusicVolume);
}

void LocationManager::PlayNoIntro() {
    // Puts the avatar back where the hotspot submit saved it before leaving for the hotspot's
    // scene.
    Player1::RestoreSavedPosition();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundLoop("Music");
    SetSceneState(Ostrevan::SceneState::Exploring);
    if (ILocationHost* host = locationHost.Get()) {
        // The argument does not switch the zone off: the zone is armed, and false only leaves out
        // its animation so the host can idle.
        host->EnableZone(false);
        host->PlayIdle();
    }
}

// ---- hotspots ----

void LocationManager::HandleHotspotPopupSubmit(HotspotController& controller) {
    LocationView::SetBusy(true);
    SetSceneState(Ostrevan::SceneState::Modal);
    controller.SetIsTriggered(true);
    Player1::SavePosition();
    if (locationData) locationData->IncrementHotspotVisitedCount();

    const Location location = Global::CurrentLocation();
    const Hotspot hotspot = controller.Hotspot;
    // These two hotspots share the location's Video scene; the view arguments tell it which one
    // was opened.
    const bool video = hotspot == Hotspot::Video || hotspot == Hotspot::Animals;
    const std::string scene =
        video ? fmt::format("{}/Video", location) : fmt::format("{}/{}", location, hotspot);
    // Noted before the switch is requested, so the watch set up in Awake already knows the scene
    // if opening it fails.
    sceneSwitch.Asked(scene);
    ViewManager::OpenSceneTrans(scene, video ? std::make_shared<VideoViewArgs>(hotspot) : ViewArgsPtr());
    if (location == Location::City && hotspot == Hotspot::RunnerGame)
        Analytics::LogEvent("ZolbekScooter_Opened");
    Analytics::LogEvent_HotspotOpened(location, hotspot);
}

void LocationManager::HandleSceneOpenFailed() {
    // The scene stays, so the child goes on exploring it rather than facing a modal that never opens.
    SetSceneState(Ostrevan::SceneState::Exploring);
    LocationView::SetBusy(false);
}

// No controller is excepted, so the one whose audio is being reported is told to cancel as well.
void LocationManager::CancelHotspotPopupAudio() {
    for (const auto& hotspot : Hotspots)
        if (HotspotController* controller = hotspot.Get()) controller->CancelAudio();
}

void LocationManager::OnHotspotPopupAudioStarted() {
    LocationManager* director = LiveDirector();
    if (!director) return;
    director->CancelIntro();
    director->CancelHotspotPopupAudio();
    director->cutsceneOpened.Raise();
}

void LocationManager::OnHotspotPopupAudioCompleted() {
    if (LocationManager* director = LiveDirector()) director->cutsceneClosed.Raise();
}

// ---- the star reward ----

void LocationManager::HandleStarCountChanged(std::int32_t, const RewardMeta* newRewardMeta) {
    // A star change that earns no reward carries no meta and leaves the scene alone. Otherwise the
    // meta is passed by value, because the coroutine can outlast the pointer.
    if (!newRewardMeta) return;
    platform::core::Forget(RunStarReward(*newRewardMeta));
}

Task<> LocationManager::RunStarReward(RewardMeta meta) {
    LocationView::SetBusy(true);
    // The intro is stopped before the modal state is set, so a pending tutorial step cannot switch
    // the scene to the map under the reward.
    CancelIntro();
    SetSceneState(Ostrevan::SceneState::Modal);

    std::shared_ptr<Cub> selected = CubStore::SelectedCub();
    // Made before it is awaited: temporaries inside a co_await expression are not safe with g++ 12.
    const Task<RewardList::Item> making = platform::core::Attempt([&selected, &meta] {
        if (!selected) throw platform::core::ApplicationError("no cub selected");
        return selected->CreateReward(meta, true);
    });
    const auto created = co_await platform::core::OutcomeOf(making);
    // Null covers both a failed creation and one that succeeded without giving a reward; the log
    // message below tells them apart.
    std::shared_ptr<const Reward> reward = created.Succeeded() ? created.Value() : nullptr;
    if (!reward) {
        // Without a reward there is nothing to show: the scene goes back to play instead of waiting for
        // a reward view that never opens.
        Log::Error(
            created.Succeeded()
                ? fmt::format("LocationManager.HandleStarCountChanged() no reward for {} stars", meta.Count)
                : fmt::format("LocationManager.HandleStarCountChanged() CreateReward failed: {}",
                              created.Canceled() ? "cancelled" : created.FullText()));
        EndModalFlow();
        co_return;
    }

    co_await platform::core::Delay(RewardDelayMs);
    SetMusicVolume(DuckedMusicVolume);
    ViewManager::OpenViewFade(
        "RewardView", std::make_shared<RewardViewArgs>(
                          reward, [director = platform::scene::Handle<LocationManager>(this), reward] {
                              if (LocationManager* live = director.Get()) live->HandleRewardViewDone(reward);
                          }));
    Analytics::LogEvent_RewardEarned(*reward);
}

void LocationManager::HandleRewardViewDone(std::shared_ptr<const Reward> reward) {
    if (reward->Type == RewardType::Tree)
        ViewManager::OpenViewTrans("LocationView");
    else
        ViewManager::OpenViewFade("LocationView");
    EndModalFlow();
}

// The common way out of the reward flow, used both when the reward view is done and when no reward
// could be made, so the view cannot stay busy.
void LocationManager::EndModalFlow() {
    SetSceneState(Ostrevan::SceneState::Exploring);
    LocationView::SetBusy(false);
    SetMusicVolume(MusicVolume);
}

// ---- the cutscene ----

void LocationManager::OpenCutsceneModalAfterDelay(int delayMs) {
    platform::core::Forget(RunCutscene(delayMs));
}

Task<> LocationManager::RunCutscene(int delayMs) {
    LocationView::SetBusy(true);
    SetSceneState(Ostrevan::SceneState::Modal);
    cutsceneOpened.Raise();
    // Takes the lower of the two volumes, so music already quieter than the ducked level is not
    // raised: 0.3 drops to 0.15, while 0.1 stays. The value SetVolume returns is kept and set
    // again when the cutscene closes.
    if (AudioManager* audio = AudioManager::Instance())
        cutsceneMusicVolume =
            audio->SetVolume("Music", std::min(DuckedMusicVolume, audio->GetVolume("Music")));
    co_await platform::core::Delay(delayMs);
    CutsceneModal::OpenModal([director = platform::scene::Handle<LocationManager>(this)] {
        if (LocationManager* live = director.Get()) live->HandleCutsceneKeepExploring();
    });
}

// Undoes RunCutscene step by step; the closed event here pairs with the opened event raised there.
void LocationManager::HandleCutsceneKeepExploring() {
    LocationView::SetBusy(false);
    SetSceneState(Ostrevan::SceneState::Exploring);
    cutsceneClosed.Raise();
    SetMusicVolume(cutsceneMusicVolume);
}

// ---- the cub screens' notifications ----

void LocationManager::OnCutsceneOpened() {
    if (LocationManager* director = LiveDirector()) director->cutsceneOpened.Raise();
}

void LocationManager::OnCutsceneClosed() {
    if (LocationManager* director = LiveDirector()) director->cutsceneClosed.Raise();
}

}  // namespace Ostrevan

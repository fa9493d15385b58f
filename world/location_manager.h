#pragma once
// LocationManager: the director of a location scene (one per location scene and one in the beat-the-
// clock scene; a second logs "Multiple instances detected" and replaces the first). It owns the scene
// state and sets the scene's three virtual cameras and its animator's integer parameter "State" for it;
// binds the hotspots and the location stars to the selected cub's progress when the location view first
// opens (`StartIntros`), choosing the tunnel intro, the host intro or none; opens a hotspot's activity
// scene when its popup is confirmed and counts the visit; turns a star that completes a ladder step into
// the reward view (or, when no reward can be made, back to exploring); opens the cutscene on the return
// from the tenth visit of a stay; and saves the cub's star counters when the app pauses and when the
// scene ends.
//
// Its events: `CutsceneOpened` and `CutsceneClosed`, the scene's one pause signal that hosts, creatures
// and props follow to fall silent and to restore their sound (raised around a hotspot's voice-over, the
// cutscene, and, through the statics, by the screens that open over the location view); and
// `SceneStateChanged`, raised by every `SetSceneState`. The statics do nothing without a live director.
// Setting up a director also registers it as the cub screens' side of the cutscene notifications.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/cancellation.h"
#include "platform/core/event.h"
#include "platform/core/subscription.h"
#include "platform/core/task.h"
#include "platform/scene/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "state/enums.h"

namespace Ostrevan {

class Cub;
class HotspotController;
class ILocationHost;
class LocationData;
class LocationIntroService;
class Reward;
class RewardMeta;

class LocationManager : public platform::scene::Component,
                        public platform::scene::SingleInstance<LocationManager> {
public:
    /// The music level of normal play; the intros and the reward view play it at half.
    static constexpr float MusicVolume = 0.3f;
    /// The stay's visit after whose return the cutscene opens, and how long after.
    static constexpr std::int32_t CutsceneVisit = 10;
    static constexpr int CutsceneDelayMs = 1500;
    /// How long after a reward is made the reward view opens.
    static constexpr int RewardDelayMs = 500;
    /// The delay after which each hotspot reveals its newly earned stars.
    static constexpr int HotspotStarsDelayMs = 700;

    // ---- set with the scene ----
    /// The object carrying the host character (a component implementing ILocationHost); may be empty.
    platform::scene::Handle<platform::scene::GameObject> LocationHost;
    /// Every hotspot of the scene, in the order every loop over them follows.
    std::vector<platform::scene::Handle<HotspotController>> Hotspots;
    platform::scene::Handle<platform::scene::VirtualCamera> ExploringCamera;
    platform::scene::Handle<platform::scene::VirtualCamera> MapCamera;
    platform::scene::Handle<platform::scene::VirtualCamera> IntroCamera;
    /// The map's size in world units, and the smallest height of the world the map shows.
    float MapWidth = 200;
    float MapHeight = 150;
    float MapMinHeight = 90;

    platform::core::Event<>& CutsceneOpened() { return cutsceneOpened; }
    platform::core::Event<>& CutsceneClosed() { return cutsceneClosed; }
    platform::core::Event<Ostrevan::SceneState>& SceneStateChanged() { return sceneStateChanged; }

    /// The scene's state; a new director starts in `Exploring`.
    Ostrevan::SceneState SceneState() const { return sceneState; }
    /// Sets the cameras for `state`, the state, the animator's "State", raises `SceneStateChanged` and
    /// switches the hotspot pins (to map mode for `Map`, back for `Exploring` after `Map`). Setting the
    /// state it has warns and still does all of it.
    void SetSceneState(Ostrevan::SceneState state);

    /// The scene's start, once per scene load (the location view's first opening).
    void StartIntros();
    /// Cancels the intro started last, when there is one.
    void CancelIntro();
    void PlayTunnelIntro();
    void PlayHostIntro();
    /// Puts the avatar back at its saved position and explores.
    void PlayNoIntro();
    /// The host character found on `LocationHost` at set-up, or none.
    ILocationHost* Host() const;

    /// Opens the confirmed hotspot's activity scene and counts the visit.
    void HandleHotspotPopupSubmit(HotspotController& controller);
    /// Starts the reward flow when `newRewardMeta` is a completed ladder step; returns at once.
    void HandleStarCountChanged(std::int32_t count, const RewardMeta* newRewardMeta);
    /// Schedules the cutscene `delayMs` from now; returns at once.
    void OpenCutsceneModalAfterDelay(int delayMs);

    /// A hotspot's voice-over starts: the intro and every other voice-over stop, `CutsceneOpened`.
    static void OnHotspotPopupAudioStarted();
    /// A hotspot's voice-over has played to its end: `CutsceneClosed`.
    static void OnHotspotPopupAudioCompleted();
    void CancelHotspotPopupAudio();

    static void OnCutsceneOpened();
    static void OnCutsceneClosed();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void SetOrthographicSize(Ostrevan::SceneState state);
    /// A new intro source in `introTask`; its token.
    platform::core::CancellationToken NewIntroTask();
    using IntroStart = void (LocationIntroService::*)(LocationManager&, platform::core::CancellationToken);
    /// Starts an intro under a new `introTask`; with no intros registered, says so.
    void StartIntro(std::string_view operation, IntroStart start);
    platform::core::Task<> RunStarReward(RewardMeta meta);
    /// What a failed or empty reward leaves: exploring, not busy, the music at its level.
    void EndModalFlow();
    void HandleRewardViewDone(std::shared_ptr<const Reward> reward);
    platform::core::Task<> RunCutscene(int delayMs);
    void HandleCutsceneKeepExploring();
    static void SaveStarCount();

    platform::core::EventSource<> cutsceneOpened;
    platform::core::EventSource<> cutsceneClosed;
    platform::core::EventSource<Ostrevan::SceneState> sceneStateChanged;
    Ostrevan::SceneState sceneState = Ostrevan::SceneState::Exploring;

    platform::scene::Handle<platform::anim::Animator> animator;
    platform::scene::Handle<ILocationHost> locationHost;
    /// The selected cub at `StartIntros`, which keeps `locationData` alive.
    std::shared_ptr<Cub> cub;
    LocationData* locationData = nullptr;
    platform::core::Subscription starCountChanged;
    std::optional<platform::core::CancellationTokenSource> introTask;
    /// The music's level before the cutscene lowered it.
    float cutsceneMusicVolume = MusicVolume;
};

}  // namespace Ostrevan

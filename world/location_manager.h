#pragma once
// LocationManager: the director of a location scene (one per location scene and one in the beat-the-
// clock scene; a second logs "Multiple instances detected" and replaces the first). It owns the scene
// state and sets the scene's three virtual cameras and its animator's integer parameter "State" for it;
// binds the hotspots and the location stars to the selected cub's progress when the location view first
// opens (`StartIntros`), choosing the tunnel intro, the host intro or none, and plays them; opens a hotspot's
// activity scene when its popup is confirmed and counts the visit; turns a star that completes a ladder step
// into the reward view (or, when no reward can be made, back to exploring); opens the cutscene on the return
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
#include <string>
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
#include "shell/view_manager.h"
#include "state/enums.h"

namespace Ostrevan {

class Cub;
class HotspotController;
class ILocationHost;
class LocationData;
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
    /// Cancels the intro started last, when there is one. A cancelled intro stops where it is and
    /// restores nothing but the host intro's music level.
    void CancelIntro();
    /// The first visit's tutorial: starts `PlayTunnelIntro_` and returns at once; a cancellation ends it
    /// quietly.
    void PlayTunnelIntro();
    /// The tutorial's timeline under a new `introTask`: the host's six lines with the map, the stars and
    /// the cub button coming in between them, exploring from before the last line.
    platform::core::Task<> PlayTunnelIntro_();
    /// The host's greeting under a new `introTask`, exploring from the start, the music back at its
    /// level when the greeting ends however it ends; starts it and returns.
    void PlayHostIntro();
    /// A return from an activity: the avatar back at its saved position, the music looping at its own
    /// level, exploring, the host idling with its zone armed.
    void PlayNoIntro();
    /// The tutorial's delayed steps: each waits `delayMs` under `token` from its start, then reveals one
    /// thing (the map button's pulse, the cub button's punch, the map, the stars); a cancelled wait
    /// reveals nothing. Each starts and returns at once.
    void ShowMapButtonAfterDelay(int delayMs, platform::core::CancellationToken token);
    void EnableCubButtonAfterDelay(int delayMs, platform::core::CancellationToken token);
    void OpenMapAfterDelay(int delayMs, platform::core::CancellationToken token);
    void ShowStarsAfterDelay(int delayMs, platform::core::CancellationToken token);
    /// The host character found on `LocationHost` at set-up, or none.
    ILocationHost* Host() const;

    /// Opens the confirmed hotspot's activity scene and counts the visit; when that scene cannot load,
    /// the child is left exploring the scene again.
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
    platform::core::Task<> PlayHostIntro_();
    /// The host says `soundName` (a line of the tunnel intro); at once without a host. A line that fails
    /// is logged and skipped; a cancelled one ends the tutorial.
    platform::core::Task<> Say(std::string soundName, platform::core::CancellationToken token);
    using DelayedStep = void (*)(LocationManager& director);
    platform::core::Task<> RunAfterDelay(int delayMs, platform::core::CancellationToken token,
                                         DelayedStep step);
    platform::core::Task<> RunStarReward(RewardMeta meta);
    /// What a failed or empty reward leaves: exploring, not busy, the music at its level.
    void EndModalFlow();
    void HandleRewardViewDone(std::shared_ptr<const Reward> reward);
    platform::core::Task<> RunCutscene(int delayMs);
    void HandleCutsceneKeepExploring();
    void HandleSceneOpenFailed();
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
    /// The activity scene a confirmed hotspot asks for.
    SceneSwitchWatch sceneSwitch;
    std::optional<platform::core::CancellationTokenSource> introTask;
    /// The music's level before the cutscene lowered it.
    float cutsceneMusicVolume = MusicVolume;
};

}  // namespace Ostrevan

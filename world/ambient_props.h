#pragma once
// The scene props that set the mood around the explorer avatar, one shape per family, each driven by a
// table of per-class rows and registered under the rows' class names:
// - InsectSwarm (the Rainforest's `Bugs`): three nested `Tripwire` zones step the scene's "Music" down as
//   the avatar walks in ("Zone3" outermost) and back up as it walks out; the innermost crossing of
//   "Zone3" wakes the three insects and the swarm's sound, and leaving it mixes them out.
// - TimedTrain (the City's `Train`): every 20 s from its first frame the carriages run out and home.
// - Ambience (the Rainforest's `Sunshine` and `WaterfallAudio`): looping skeleton tracks from the first
//   frame, and a looping sound ducked while the director's cutscene signal is up.
// - FootstepArea (the Rainforest's `Daisys` and `LongGrass`): any collider entering gives the avatar the
//   footstep sound, any collider leaving clears it.
// Children are found by name anywhere below the prop's object. The swarm and the waterfall follow
// `LocationManager`'s `CutsceneOpened` and `CutsceneClosed` from their first frame until they are
// destroyed. A missing child, skeleton, animation, audio source, director or
// sound service is logged ("{class}.{operation}() no ...") and the prop goes on without it.

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "platform/anim/skeleton_renderer.h"
#include "platform/core/subscription.h"
#include "platform/media/audio_source.h"
#include "platform/physics/contact_handlers.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/tween/easing.h"
#include "state/enums.h"
#include "world/family.h"

namespace Ostrevan {

class Tripwire;

/// The volumes a sound takes when the director's `CutsceneOpened` and `CutsceneClosed` are raised.
struct CutsceneVolumes {
    float Opened;
    float Closed;
};

// ---- the insect swarm ----

/// One of the swarm's zones: the "Music" volume as the avatar enters and leaves it, and whether crossing
/// it wakes (entering) and quiets (leaving) the insects and the swarm's sound.
struct SwarmZoneRow {
    std::string_view Child;
    float EnterMusic;
    float ExitMusic;
    bool WakesSwarm;
};

/// One insect: its child, the skeleton asset the scene gives it and the loop it plays awake on track 0.
struct SwarmBugRow {
    std::string_view Child;
    std::string_view Skeleton;
    std::string_view Animation;
};

struct InsectSwarmRow {
    /// "Ostrevan::{Location}::{Class}".
    std::string_view ClassName;
    Ostrevan::Location Location;
    /// The child with the swarm's looping audio source, and the clip the scene gives it.
    std::string_view AudioChild;
    std::string_view SwarmClip;
    std::array<SwarmZoneRow, 3> Zones;
    std::array<SwarmBugRow, 3> Bugs;
    /// The swarm sound's volume awake and quiet.
    float AwakeVolume;
    float QuietVolume;
    /// The seconds over which the quieted insects mix out to nothing.
    float QuietMixSeconds;
    CutsceneVolumes Cutscene;
};

class InsectSwarm : public platform::scene::Component {
public:
    static constexpr std::string_view Music = "Music";

    explicit InsectSwarm(const InsectSwarmRow& row) : row(row) {}

    static std::span<const InsectSwarmRow> Rows();
    static std::span<const FamilyClass> Classes();
    const InsectSwarmRow& Row() const { return row; }

    void HandleCutsceneOpened();
    void HandleCutsceneClosed();

protected:
    void Awake() override;
    void Start() override;

private:
    void HandlePlayerEnter(std::size_t zone);
    void HandlePlayerExit(std::size_t zone);
    void SetSwarmVolume(float volume);
    void SetMusic(float volume, std::string_view operation) const;

    const InsectSwarmRow& row;
    platform::scene::Handle<platform::media::AudioSource> audioSource;
    std::array<platform::scene::Handle<Tripwire>, 3> zones;
    std::array<platform::scene::Handle<platform::anim::SkeletonRenderer>, 3> bugs;
    /// Removed with the component.
    platform::core::Subscription cutsceneOpened, cutsceneClosed;
};

// ---- the timed train ----

/// One run of the carriages: when it starts within the period, and the local x it moves to.
struct TrainMove {
    float StartSeconds;
    float ToX;
};

struct TimedTrainRow {
    std::string_view ClassName;
    Ostrevan::Location Location;
    /// The object moved, found by name anywhere in the scene, and the sprite the scene draws it with.
    std::string_view CarriagesName;
    std::string_view CarriagesSprite;
    float PeriodSeconds;
    float MoveSeconds;
    platform::tween::Ease MoveEase;
    std::array<TrainMove, 4> Moves;
};

class TimedTrain : public platform::scene::Component {
public:
    explicit TimedTrain(const TimedTrainRow& row) : row(row) {}

    static std::span<const TimedTrainRow> Rows();
    static std::span<const FamilyClass> Classes();
    const TimedTrainRow& Row() const { return row; }

    /// Set with the scene; replaced at set-up by the scene's object named like the row's carriages (kept
    /// when there is none).
    platform::scene::Handle<platform::scene::GameObject> train;

    /// Starts one period's runs of the carriages, each from where they stand when it begins.
    void AnimateTrain();

protected:
    void Awake() override;
    void Start() override;

private:
    const TimedTrainRow& row;
};

// ---- ambience ----

struct AmbienceRow {
    std::string_view ClassName;
    Ostrevan::Location Location;
    /// The skeleton asset of the prop's own object, and the loops queued (delay 0) on its tracks 0, 1, 2
    /// on the first frame; empty for none.
    std::string_view Skeleton;
    std::array<std::string_view, 3> Loops;
    /// The looping clip of the prop's own audio source, and its volumes around a cutscene; empty for none.
    std::string_view Clip;
    std::optional<CutsceneVolumes> Ducking;
};

class Ambience : public platform::scene::Component {
public:
    explicit Ambience(const AmbienceRow& row) : row(row) {}

    static std::span<const AmbienceRow> Rows();
    static std::span<const FamilyClass> Classes();
    const AmbienceRow& Row() const { return row; }

    void HandleCutsceneOpened();
    void HandleCutsceneClosed();

protected:
    void Awake() override;
    void Start() override;

private:
    void SetVolume(float volume);

    const AmbienceRow& row;
    platform::scene::Handle<platform::anim::SkeletonRenderer> skeletonAnimation;
    platform::scene::Handle<platform::media::AudioSource> source;
    /// Removed with the component.
    platform::core::Subscription cutsceneOpened, cutsceneClosed;
};

// ---- footstep areas ----

struct FootstepAreaRow {
    std::string_view ClassName;
    Ostrevan::Location Location;
    /// The avatar's footstep sound while it is in the area (a sound of the scene's sound service).
    std::string_view Sound;
    /// Registers as the footstep areas' one `Instance()` ("Multiple instances detected" for a second).
    bool RegistersInstance;
};

class FootstepArea : public platform::scene::Component,
                     public platform::physics::ITriggerHandler,
                     public platform::scene::SingleInstance<FootstepArea> {
public:
    explicit FootstepArea(const FootstepAreaRow& row) : row(row) {}

    static std::span<const FootstepAreaRow> Rows();
    static std::span<const FamilyClass> Classes();
    const FootstepAreaRow& Row() const { return row; }

    /// Shows or hides the registered area's object (Daisys'); nothing without one.
    static void SetActive(bool value);

protected:
    void Awake() override;
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
    void OnTriggerExit2D(platform::physics::Collider2D& other) override;

private:
    friend class platform::scene::SingleInstance<FootstepArea>;
    static constexpr const char* MissingInstanceLine = "Daisys.{}() no registered footstep area";

    const FootstepAreaRow& row;
};

}  // namespace Ostrevan

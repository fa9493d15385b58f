/*
 * Runs the background props of the locations from constant tables: a swarm of insects, a train on
 * a timetable, looping ambience and footstep areas. A prop takes its names, volumes and times from
 * its `row`, so tuning happens in the tables and not in the methods. Awake looks up the scene
 * objects and logs what is missing, Start subscribes to signals or starts the loops, and the
 * handlers then check their references before use, so a prop with a part missing still runs the
 * rest. The swarm and the ambience share FollowCutscenes to change their volume around cutscenes.
 */
#include "world/ambient_props.h"

#include <fmt/format.h>

#include <string>

#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "state/log.h"
#include "world/location_manager.h"
#include "world/player1.h"
#include "world/tripwire.h"

namespace Ostrevan {
namespace {

using platform::anim::SkeletonRenderer;
using platform::media::AudioSource;
using platform::tween::Ease;

// The music volumes chain from zone to zone: Zone1 and Zone2 share 0.09, Zone2 and Zone3 share
// 0.2. Change them together, or the music jumps where the player crosses over. Only Zone3 wakes
// the swarm; the other two just move the music volume.
constexpr std::array<InsectSwarmRow, 1> swarmRows{{
    {"Ostrevan::Rainforest::Bugs",
     Location::Rainforest,
     "Audio",
     "RainforestBugs",
     {{{"Zone1", 0.03f, 0.09f, false}, {"Zone2", 0.09f, 0.2f, false}, {"Zone3", 0.2f, 0.3f, true}}},
     {{{"BugRed", "RainforestBugRed", "animation"},
       {"BugBlue", "RainforestBugBlue", "Idle2"},
       {"BugGreen", "RainforestBugGreen", "animation"}}},
     1,
     0,
     1,
     {0, 0.5f}},
}};

// A move takes 3 seconds, so the four run from 0 to 3, 7 to 10, 10 to 13 and 15 to 18. They must
// not overlap, and the last has to end before the 20-second period starts the next round. It
// brings the train back to x 0.
constexpr std::array<TimedTrainRow, 1> trainRows{{
    {"Ostrevan::City::Train",
     Location::City,
     "Carriages",
     "CityTrainCarriages",
     20,
     3,
     Ease::InOutCubic,
     {{{0, 180}, {7, 320}, {10, 180}, {15, 0}}}},
}};

// An empty skeleton or clip name means that the prop has no such part, and Awake then does not
// look for one. The position of a loop in the list is also its animation track. Only the waterfall
// has cutscene volumes, so only it follows cutscenes.
constexpr std::array<AmbienceRow, 2> ambienceRows{{
    {"Ostrevan::Rainforest::Sunshine",
     Location::Rainforest,
     "RainforestSun",
     {"idol", "blink", "rays"},
     "",
     {}},
    {"Ostrevan::Rainforest::WaterfallAudio",
     Location::Rainforest,
     "",
     {},
     "RainforestWaterfall",
     CutsceneVolumes{0.05f, 1}},
}};

// The flag decides which area registers as the instance that the static SetActive switches. Only
// one row has it set, so LongGrass is not affected by that call.
constexpr std::array<FootstepAreaRow, 2> footstepRows{{
    {"Ostrevan::Rainforest::Daisys", Location::Rainforest, "Footsteps", true},
    {"Ostrevan::Rainforest::LongGrass", Location::Rainforest, "Footsteps", false},
}};

constexpr auto swarmClasses = FamilyClasses<InsectSwarm, swarmRows>("InsectSwarm");
constexpr auto trainClasses = FamilyClasses<TimedTrain, trainRows>("TimedTrain");
constexpr auto ambienceClasses = FamilyClasses<Ambience, ambienceRows>("Ambience");
constexpr auto footstepClasses = FamilyClasses<FootstepArea, footstepRows>("FootstepArea");

/// The component T on the descendant of `self` named `name` (the prop's own object excluded), or none.
template <class T>
T* FindChild(const platform::scene::Component& self, std::string_view name) {
    for (T* each : self.GetComponentsInChildren<T>(true))
        if (&each->GetGameObject() != &self.GetGameObject() && each->Name() == name) return each;
    return nullptr;
}

/// The skeleton's state when it has the animation; otherwise none, logged for `who`.
platform::anim::AnimationState* StateWith(SkeletonRenderer* skeleton, std::string_view animation,
                                          std::string_view who) {
    // Silent on purpose: Awake has already logged the missing skeleton.
    if (!skeleton) return nullptr;
    // Checked by name first, so a misspelt animation in a table becomes a log line and the other
    // animations still play.
    if (!skeleton->Data().FindAnimation(animation)) {
        Log::Error(fmt::format("{} no animation {} on {}", who, animation, skeleton->Data().Name()));
        return nullptr;
    }
    return &skeleton->GetAnimationState();
}

/// Follows the director's cutscene signal with the listener's two handlers, until the handles end.
template <class T>
void FollowCutscenes(T& listener, platform::core::Subscription& opened, platform::core::Subscription& closed,
                     std::string_view className) {
    // Without a director the prop still works; it only keeps its volume through cutscenes.
    LocationManager* director = LocationManager::Instance();
    if (!director) {
        Log::Warning(fmt::format("{}.Start() no director", className));
        return;
    }
    opened = director->CutsceneOpened().Subscribe(&listener, &T::HandleCutsceneOpened);
    closed = director->CutsceneClosed().Subscribe(&listener, &T::HandleCutsceneClosed);
}

}  // namespace

// ---- the insect swarm ----

std::span<const InsectSwarmRow> InsectSwarm::Rows() {
    return swarmRows;
}

std::span<const FamilyClass> InsectSwarm::Classes() {
    return swarmClasses;
}

// The slots of `zones` and `bugs` run parallel to the row's lists. A child that is not found
// leaves its slot empty instead of shifting the others, because the handlers use the same index
// for both.
void InsectSwarm::Awake() {
    audioSource = FindChild<AudioSource>(*this, row.AudioChild);
    if (!audioSource) Log::Error(fmt::format("{}.Awake() no audio source {}", row.ClassName, row.AudioChild));
    for (std::size_t i = 0; i < zones.size(); ++i) {
        zones[i] = FindChild<Tripwire>(*this, row.Zones[i].Child);
        if (!zones[i])
            Log::Error(fmt::format("{}.Awake() no Tripwire {}", row.ClassName, row.Zones[i].Child));
    }
    for (std::size_t i = 0; i < bugs.size(); ++i) {
        bugs[i] = FindChild<SkeletonRenderer>(*this, row.Bugs[i].Child);
        if (!bugs[i]) Log::Error(fmt::format("{}.Awake() no skeleton {}", row.ClassName, row.Bugs[i].Child));
    }
}

void InsectSwarm::Start() {
    FollowCutscenes(*this, cutsceneOpened, cutsceneClosed, row.ClassName);
    // A zone may outlive this component on its own object; its actions check that the swarm is there.
    const platform::scene::Handle<InsectSwarm> self(this);
    for (std::size_t i = 0; i < zones.size(); ++i) {
        Tripwire* zone = zones[i].Get();
        if (!zone) continue;
        // The index is captured by value and leads back to the zone's row when the player arrives.
        zone->OnPlayerEnter = [self, i] {
            if (InsectSwarm* swarm = self.Get()) swarm->HandlePlayerEnter(i);
        };
        zone->OnPlayerExit = [self, i] {
            if (InsectSwarm* swarm = self.Get()) swarm->HandlePlayerExit(i);
        };
    }
}

// Every zone sets the music, but only one that wakes the swarm goes on to its volume and
// animations. A missing AudioManager is logged and does not keep the bugs from moving.
void InsectSwarm::HandlePlayerEnter(std::size_t zone) {
    const SwarmZoneRow& zoneRow = row.Zones[zone];
    if (zoneRow.WakesSwarm) SetSwarmVolume(row.AwakeVolume);
    SetMusic(zoneRow.EnterMusic, "HandlePlayerEnter");
    if (!zoneRow.WakesSwarm) return;
    const std::string who = fmt::format("{}.HandlePlayerEnter()", row.ClassName);
    for (std::size_t i = 0; i < bugs.size(); ++i)
        if (auto* state = StateWith(bugs[i].Get(), row.Bugs[i].Animation, who))
            state->SetAnimation(0, row.Bugs[i].Animation, true);
}

// Mirrors HandlePlayerEnter with the exit values. Mixing to an empty animation needs no name, so
// there is no lookup that could fail, and the bugs settle over QuietMixSeconds instead of freezing
// in mid-movement.
void InsectSwarm::HandlePlayerExit(std::size_t zone) {
    const SwarmZoneRow& zoneRow = row.Zones[zone];
    if (zoneRow.WakesSwarm) SetSwarmVolume(row.QuietVolume);
    SetMusic(zoneRow.ExitMusic, "HandlePlayerExit");
    if (!zoneRow.WakesSwarm) return;
    for (const auto& bug : bugs)
        if (SkeletonRenderer* skeleton = bug.Get())
            skeleton->GetAnimationState().SetEmptyAnimation(0, row.QuietMixSeconds);
}

// Cutscenes and zones set the volume of the same audio source, so whichever acted last decides it.
void InsectSwarm::HandleCutsceneOpened() {
    SetSwarmVolume(row.Cutscene.Opened);
}

void InsectSwarm::HandleCutsceneClosed() {
    SetSwarmVolume(row.Cutscene.Closed);
}

void InsectSwarm::SetSwarmVolume(float volume) {
    if (AudioSource* source = audioSource.Get()) source->SetVolume(volume);
}

// Changes the volume of the Music channel, not of the swarm's own source. The operation name is
// only used in the log line.
void InsectSwarm::SetMusic(float volume, std::string_view operation) const {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) {
        Log::Error(fmt::format("{}.{}() no AudioManager", row.ClassName, operation));
        return;
    }
    audio->SetVolume(Music, volume);
}

// ---- the timed train ----

std::span<const TimedTrainRow> TimedTrain::Rows() {
    return trainRows;
}

std::span<const FamilyClass> TimedTrain::Classes() {
    return trainClasses;
}

void TimedTrain::Awake() {
    // Searches by name beyond the prop's own children, so the name in the row has to match the
    // scene object exactly.
    if (platform::scene::GameObject* carriages = platform::scene::GameObject::Find(row.CarriagesName))
        train = carriages;
    else
        Log::Error(fmt::format("{}.Awake() no {} in the scene", row.ClassName, row.CarriagesName));
}

void TimedTrain::Start() {
    // The first round starts without delay and the next ones follow every PeriodSeconds.
    InvokeRepeating(&TimedTrain::AnimateTrain, 0, row.PeriodSeconds);
}

void TimedTrain::AnimateTrain() {
    platform::scene::GameObject* carriages = train.Get();
    // The repeating call goes on even if the carriages were not found or are gone by now, so each
    // round checks again.
    if (!carriages) return;
    // Issues the whole round at once; the delays spread the moves out. At 0 the train heads for
    // 180, at 7 for 320, at 10 back to 180 and at 15 to 0.
    for (const TrainMove& move : row.Moves)
        platform::tween::Tween::MoveLocalX(*carriages, move.ToX, row.MoveSeconds)
            .SetEase(row.MoveEase)
            .SetDelay(move.StartSeconds);
}

// ---- ambience ----

std::span<const AmbienceRow> Ambience::Rows() {
    return ambienceRows;
}

std::span<const FamilyClass> Ambience::Classes() {
    return ambienceClasses;
}

void Ambience::Awake() {
    // The row's names serve only as switches here: the components are looked up by type on the
    // prop's own object.
    if (!row.Skeleton.empty()) {
        skeletonAnimation = GetComponent<SkeletonRenderer>();
        if (!skeletonAnimation) Log::Error(fmt::format("{}.Awake() no skeleton", row.ClassName));
    }
    if (!row.Clip.empty()) {
        source = GetComponent<AudioSource>();
        if (!source) Log::Error(fmt::format("{}.Awake() no audio source", row.ClassName));
    }
}

void Ambience::Start() {
    const std::string who = fmt::format("{}.Start()", row.ClassName);
    // Each loop gets a track of its own, so they play together instead of replacing one another:
    // idol on 0, blink on 1 and rays on 2. An empty entry is skipped but still uses up its number.
    for (std::size_t track = 0; track < row.Loops.size(); ++track) {
        const std::string_view loop = row.Loops[track];
        if (loop.empty()) continue;
        // Queued with delay 0 on an empty track, each loop starts at once.
        if (auto* state = StateWith(skeletonAnimation.Get(), loop, who))
            state->AddAnimation(static_cast<int>(track), loop, true, 0);
    }
    // A row without cutscene volumes does not subscribe. The handlers test the optional again
    // because they dereference it.
    if (row.Ducking) FollowCutscenes(*this, cutsceneOpened, cutsceneClosed, row.ClassName);
}

void Ambience::HandleCutsceneOpened() {
    if (row.Ducking) SetVolume(row.Ducking->Opened);
}

void Ambience::HandleCutsceneClosed() {
    if (row.Ducking) SetVolume(row.Ducking->Closed);
}

void Ambience::SetVolume(float volume) {
    if (AudioSource* audio = source.Get()) audio->SetVolume(volume);
}

// ---- footstep areas ----

std::span<const FootstepAreaRow> FootstepArea::Rows() {
    return footstepRows;
}

std::span<const FamilyClass> FootstepArea::Classes() {
    return footstepClasses;
}

// Static, so callers need no reference to the area. It reaches whichever area registered in Awake
// and does nothing if RequireInstance returns none.
void FootstepArea::SetActive(bool value) {
    if (FootstepArea* inst = RequireInstance("SetActive")) inst->GetGameObject().SetActive(value);
}

void FootstepArea::Awake() {
    // Runs before any SetActive call can take effect, since that call depends on the registration.
    if (row.RegistersInstance) RegisterInstance(*this);
}

// Any collider counts, the avatar's or not: another body leaving the area clears the avatar's footsteps.
void FootstepArea::OnTriggerEnter2D(platform::physics::Collider2D&) {
    Player1::SetMovementSound(std::string(row.Sound));
}

// No sound name is passed, so the clearing does not depend on which area had set it.
void FootstepArea::OnTriggerExit2D(platform::physics::Collider2D&) {
    Player1::ClearMovementSound();
}

}  // namespace Ostrevan

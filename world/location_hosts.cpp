/*
 * Moves a host's skeleton and voice in answer to the director's calls, the avatar's contacts and
 * the events of its own animations. A contact with the body leads to `PlayTrigger`, one with the
 * zone to `PlayAnimations`, and both the touch line and the greeting speak through `PlayVO`.
 * `isZoneEnabled` links these paths: a touch line of a host with a zone cycle turns it off, and
 * `EndLine` turns it on again and restarts the body. The cycle keeps itself going, since its last
 * queued idle calls `PlayAnimations` once more. `Awake` has to run first, as it fetches the
 * skeleton and joins the zone.
 */
#include "world/location_hosts.h"

#include <fmt/format.h>

#include <utility>

#include "platform/core/delay.h"
#include "platform/core/error.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "shell/audio_manager.h"
#include "state/log.h"
#include "world/location_manager.h"
#include "world/player1.h"
#include "world/tripwire.h"

namespace Ostrevan {
namespace {

using platform::core::CancellationToken;
using platform::core::Outcome;
using platform::core::OutcomeOf;
using platform::core::Task;

// The entries are positional, in the order of the fields of `HostRow`. The count after the zone
// animations has to equal the number of names given: the anteater has two names and 2, Polly has
// none and 0, which makes her the one host without a zone cycle.
constexpr std::array<HostRow, 7> rows{{
    {"Ostrevan::Arctic::Narwhal",
     Location::Arctic,
     "narwhal",
     "ArcticHost",
     "buildIdle",
     "buildStatusGoGetThem",
     "",
     {"buildPet"},
     1,
     1,
     "",
     0,
     {},
     ""},
    {"Ostrevan::City::Fox",
     Location::City,
     "fox",
     "CityHost",
     "buildIdle",
     "buildStatusGoGetThem",
     "",
     {"buildEat"},
     1,
     2,
     "",
     0,
     {},
     ""},
    {"Ostrevan::GreatBarrierReef::Octopus",
     Location::GreatBarrierReef,
     "octopus",
     "GreatBarrierReefHost",
     "buildIdle",
     "MouthLoop",
     "",
     {"buildEvent"},
     1,
     2,
     "buildEvent",
     -2,
     {},
     ""},
    {"Ostrevan::NewYorkCity::HotdogGuy",
     Location::NewYorkCity,
     "hotDogGuy",
     "NewYorkCityHost",
     "buildIdle",
     "buildDanceCensored",
     "buildSpeakLoop",
     {"buildDanceCensored"},
     1,
     1,
     "",
     0,
     {},
     ""},
    {"Ostrevan::Rainforest::Anteater",
     Location::Rainforest,
     "anteater",
     "RainforestHost",
     "buildAnteaterIdle",
     "buildAnteaterStatusGoGetThem",
     "",
     {"buildAnteaterSuck", "buildAnteaterLick"},
     2,
     1,
     "",
     0,
     {"buildAntIdle", "buildAntWalk"},
     ""},
    {"Ostrevan::Serengeti::Elephant",
     Location::Serengeti,
     "elephant",
     "SerengetiHost",
     "Idle",
     "MouthLoop",
     "",
     {"Idle"},
     1,
     1,
     "",
     0,
     {},
     ""},
    {"Ostrevan::Tahiti::Polly",
     Location::Tahiti,
     "polly",
     "TahitiHost",
     "buildIdleSmall",
     "buildSpeakLoop",
     "",
     {},
     0,
     0,
     "",
     0,
     {},
     "buildIdleBig"},
}};

constexpr auto classes = FamilyClasses<HostCharacter, rows>("HostCharacter");

// A plain function and not a coroutine, so a missing audio service throws out of the call itself.
// `PlayVO` makes the call inside `Attempt` for that reason and still reaches its fade-out.
Task<> PlayOnAudioManager(std::string soundName, CancellationToken token) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio)
        throw platform::core::ApplicationError(
            fmt::format("HostCharacter.PlayVO() no audio for {}", soundName));
    return audio->PlaySoundAsync(std::move(soundName), std::move(token), 0, 0);
}

}  // namespace

std::span<const HostRow> HostCharacter::Rows() {
    return rows;
}

std::span<const FamilyClass> HostCharacter::Classes() {
    return classes;
}

HostCharacter* HostCharacter::Instance(std::string_view className) {
    return FamilyInstances<HostCharacter>::Instance(className);
}

void HostCharacter::Awake() {
    FamilyInstances<HostCharacter>::Register(row.ClassName, *this);

    skeleton = GetComponent<platform::anim::SkeletonRenderer>();
    if (!skeleton) Log::Error(fmt::format("{}.Awake() no skeleton for {}", row.ClassName, row.SkeletonField));

    // A host without a zone cycle joins no zone, so its `inZone` stays false.
    if (!row.HasZoneCycle()) return;
    Tripwire* zone = GetComponentInChildren<Tripwire>(true);
    if (!zone) {
        Log::Error(fmt::format("{}.Awake() no zone", row.ClassName));
        return;
    }
    zone->Listen(*this, &HostCharacter::HandlePlayerEnter, &HostCharacter::HandlePlayerExit);
}

void HostCharacter::Start() {
    if (LocationManager* director = LocationManager::Instance())
        cutsceneOpened = director->CutsceneOpened().Subscribe(this, &HostCharacter::HandleCutsceneOpened);
    else
        Log::Warning(fmt::format("{}.Start() no director", row.ClassName));
    // Loop 0 goes to track 2 and loop 1 to track 3. A second talking loop also uses track 2 and
    // clears it at the line's end, so a row can fill only one of the two; no row of the table
    // fills both.
    if (platform::anim::AnimationState* state = State())
        for (std::size_t i = 0; i < row.AmbientLoops.size(); ++i)
            if (!row.AmbientLoops[i].empty())
                state->SetAnimation(static_cast<int>(i) + 2, row.AmbientLoops[i], true);
}

void HostCharacter::OnDestroy() {
    cutsceneOpened.Reset();
    if (triggerTask) triggerTask->Cancel();
}

void HostCharacter::HandleCutsceneOpened() {
    if (triggerTask) triggerTask->Cancel();
}

// A host without a zone cycle changes its body at each touch once it is enabled, even while its
// line plays. The guard against a second line sits in `PlayTrigger`.
void HostCharacter::OnTriggerEnter2D(platform::physics::Collider2D& other) {
    if (!Player1::IsPlayer(other)) return;
    if (!row.HasZoneCycle()) {
        if (!isZoneEnabled) return;
        if (platform::anim::AnimationState* state = State()) state->SetAnimation(0, row.TouchIdle, true);
    }
    platform::core::Forget(PlayTrigger());
}

void HostCharacter::OnTriggerExit2D(platform::physics::Collider2D& other) {
    if (row.HasZoneCycle() || !isZoneEnabled || !Player1::IsPlayer(other)) return;
    if (platform::anim::AnimationState* state = State()) state->SetAnimation(0, row.Idle, true);
}

// The entry is recorded while the zone is off too, so that `EnableZone(true)` or `EndLine` can
// start the cycle for an avatar that already stands there.
void HostCharacter::HandlePlayerEnter() {
    inZone = true;
    if (isZoneEnabled) PlayAnimations();
}

void HostCharacter::HandlePlayerExit() {
    inZone = false;
}

void HostCharacter::PlayAnimations() {
    if (inZone) {
        PlayZoneAnimation();
        return;
    }
    if (platform::anim::AnimationState* state = State()) state->SetAnimation(0, row.Idle, true);
}

// Reached only for rows with a zone cycle, which keeps the modulo below from dividing by zero.
void HostCharacter::PlayZoneAnimation() {
    platform::anim::AnimationState* state = State();
    if (isAnimating || !state) return;
    isAnimating = true;
    const std::string_view name = row.ZoneAnimations[static_cast<std::size_t>(animationIndex)];
    // The index moves on at the start of an animation, so one that is cut short is not repeated.
    // Two names give 0, 1, 0; a single name stays at 0.
    animationIndex = (animationIndex + 1) % static_cast<int>(row.ZoneAnimationCount);

    state->SetAnimation(0, name, false)->End().Add(this, &HostCharacter::HandleZoneAnimationEnd);
    std::shared_ptr<platform::anim::TrackEntry> lastIdle;
    for (int i = 0; i < row.QueuedIdles; ++i) {
        // Only the first idle can come early, and only behind the named animation. With the
        // octopus's -2, a zone animation of 5 s would give way at 3 s; its second idle follows the
        // first without a shift.
        const float delay = i == 0 && name == row.EarlyIdleAfter ? row.EarlyIdleDelay : 0;
        lastIdle = state->AddAnimation(0, row.Idle, false, delay);
    }
    // Only the last idle carries the handler, so two queued idles still lead to one new round.
    if (lastIdle) lastIdle->Complete().Add(this, &HostCharacter::HandleQueuedIdleComplete);
}

void HostCharacter::HandleZoneAnimationEnd(platform::anim::TrackEntry&) {
    isAnimating = false;
}

void HostCharacter::HandleQueuedIdleComplete(platform::anim::TrackEntry&) {
    PlayAnimations();
}

Task<> HostCharacter::PlayTrigger() {
    if (row.HasZoneCycle()) {
        if (!isZoneEnabled) co_return;
        isZoneEnabled = false;
    } else {
        if (isTriggerPlaying) co_return;
        isTriggerPlaying = true;
    }
    // A cancelled source stays cancelled, so each line gets a new one. The guards above let no
    // second line in, so the source replaced here belongs to a line that is over.
    triggerTask.emplace();
    if (row.HasZoneCycle()) PlayIdle();
    const Outcome<> said = co_await OutcomeOf(PlayVO(std::string(TouchLine), triggerTask->Token()));
    // A line that failed ends like one that played: the host would otherwise stay mute for the rest of
    // the scene. The failure still goes to the report.
    if (row.HasZoneCycle())
        EndLine();
    else
        isTriggerPlaying = false;
    // A cancelled line does not count as failed and ends quietly here.
    if (said.Failed()) said.Rethrow();
}

Task<> HostCharacter::PlayIntro(CancellationToken token) {
    PlayIdle();
    Outcome<> outcome = co_await OutcomeOf(platform::core::Delay(IntroDelayMs, token));
    // A wait that was cancelled is not a success, so the line is skipped.
    if (outcome.Succeeded()) outcome = co_await OutcomeOf(PlayVO(std::string(TouchLine), token));
    // However the greeting ended the zone comes on; only a failure reaches the director.
    EndLine();
    if (outcome.Failed()) outcome.Rethrow();
}

void HostCharacter::EndLine() {
    isZoneEnabled = true;
    if (row.HasZoneCycle()) PlayAnimations();
}

void HostCharacter::PlayIdle() {
    platform::anim::AnimationState* state = State();
    if (!state) return;
    state->SetAnimation(0, row.Idle, true);
    state->SetEmptyAnimation(1, 0);
}

Task<> HostCharacter::PlayVO(std::string soundName, CancellationToken token) {
    if (platform::anim::AnimationState* state = State()) {
        state->SetAnimation(1, row.Talk, true);
        if (!row.SecondTalk.empty()) state->SetAnimation(2, row.SecondTalk, true);
    }
    const Outcome<> said = co_await OutcomeOf(
        platform::core::Attempt([&] { return PlayOnAudioManager(std::move(soundName), std::move(token)); }));
    // The state is fetched again because the skeleton may have gone while the line played.
    if (platform::anim::AnimationState* state = State()) {
        if (!row.SecondTalk.empty()) {
            // Clearing a track leaves the pose it last applied, hence the return to the setup
            // pose.
            state->ClearTrack(2);
            skeleton->GetSkeleton().SetToSetupPose();
        }
        state->SetEmptyAnimation(1, TalkFadeSeconds);
    }
    // Comes last so that the fade-out runs however the line ended.
    said.Rethrow();
}

void HostCharacter::EnableZone(bool playAnimations) {
    isZoneEnabled = true;
    if (playAnimations && row.HasZoneCycle()) PlayAnimations();
}

// Null when the host has no skeleton. Each caller checks for that and skips the animation, so a
// line is still spoken.
platform::anim::AnimationState* HostCharacter::State() const {
    platform::anim::SkeletonRenderer* renderer = skeleton.Get();
    return renderer ? &renderer->GetAnimationState() : nullptr;
}

}  // namespace Ostrevan

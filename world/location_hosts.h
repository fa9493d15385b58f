#pragma once
// HostCharacter: the host character of every location scene (the narwhal, the fox, the octopus, the
// hotdog guy, the anteater, the elephant and Polly), one class per row of the table, registered under the
// row's class name. It implements ILocationHost for the director and its intros.
//
// Set-up: the host takes the skeleton of its own object and the first `Tripwire` of its hierarchy (its
// zone; a row without a zone cycle has none), and registers as its class's `Instance` (a second live one
// logs "Multiple instances detected" and takes over). First frame: it listens to the director's
// `CutsceneOpened`, which stops a touch line; a row with ambient loops sets them on tracks 2 and 3.
//
// Body on track 0 (the idle loop, the zone cycle), talking on track 1 (and the row's second talking track
// on 2) layered over it while a line plays. The host starts disabled: it records the avatar in its zone
// but neither animates for it nor answers a touch until `EnableZone` or the end of `PlayIntro`. Enabled,
// the avatar in the zone runs the zone cycle (each zone animation once, then the queued idles, stepping
// through the row's list and never starting over); a touch of the avatar's own collider says
// "HostKeepExploring" with the zone off until it ends. However a line ends (played, cancelled, failed),
// the talking fades out and the zone comes back on; a failure still reaches the caller of `PlayVO` and
// `PlayIntro` (a touch line's goes to the unhandled-error report).

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/anim/skeleton_renderer.h"
#include "platform/core/cancellation.h"
#include "platform/core/subscription.h"
#include "platform/core/task.h"
#include "platform/physics/contact_handlers.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "state/enums.h"
#include "world/family.h"
#include "world/location_host.h"

namespace Ostrevan {

class Tripwire;

/// One host class.
struct HostRow {
    /// "Ostrevan::{Location}::{Class}".
    std::string_view ClassName;
    Ostrevan::Location Location;
    /// The class's name for its skeleton ("narwhal"), used in its messages.
    std::string_view SkeletonField;
    /// The skeleton asset the scene gives the host's object.
    std::string_view SkeletonName;
    /// The body's idle loop on track 0.
    std::string_view Idle;
    /// The talking loop on track 1.
    std::string_view Talk;
    /// A second talking loop on track 2; when set, a line's end also clears track 2 at once and returns
    /// the skeleton to its setup pose.
    std::string_view SecondTalk;
    /// The zone animations in playing order; none for a host without a zone cycle.
    std::array<std::string_view, 2> ZoneAnimations;
    std::size_t ZoneAnimationCount;
    /// How many idles are queued behind a zone animation.
    int QueuedIdles;
    /// The first queued idle's delay (seconds; <= 0 counts back from the zone animation's end) when the
    /// zone animation just set is `EarlyIdleAfter`; 0 otherwise.
    std::string_view EarlyIdleAfter;
    float EarlyIdleDelay;
    /// Loops set on tracks 2 and 3 on the first frame and never stopped; empty for none.
    std::array<std::string_view, 2> AmbientLoops;
    /// For a host without a zone cycle: the idle it shows while the avatar touches it.
    std::string_view TouchIdle;

    bool HasZoneCycle() const { return ZoneAnimationCount > 0; }
    std::span<const std::string_view> Zone() const { return {ZoneAnimations.data(), ZoneAnimationCount}; }
};

class HostCharacter : public platform::scene::Component,
                      public platform::physics::ITriggerHandler,
                      public ILocationHost {
public:
    static constexpr std::string_view TouchLine = "HostKeepExploring";
    static constexpr int IntroDelayMs = 1500;
    /// The talking's fade-out when a line ends.
    static constexpr float TalkFadeSeconds = 0.2f;

    explicit HostCharacter(const HostRow& row) : row(row) {}

    /// The table, one row per class.
    static std::span<const HostRow> Rows();
    /// The registry entries of the table.
    static std::span<const FamilyClass> Classes();
    /// The last host of the class `className` that was set up, or none (also once it is removed).
    static HostCharacter* Instance(std::string_view className);

    const HostRow& Row() const { return row; }
    bool IsZoneEnabled() const { return isZoneEnabled; }
    bool InZone() const { return inZone; }
    /// True while a zone animation plays on track 0.
    bool IsAnimating() const { return isAnimating; }
    /// The index of the next zone animation.
    int AnimationIndex() const { return animationIndex; }

    platform::core::Task<> PlayIntro(platform::core::CancellationToken token) override;
    void PlayIdle() override;
    platform::core::Task<> PlayVO(std::string soundName, platform::core::CancellationToken token) override;
    /// Enables the zone; with `playAnimations` (and a zone cycle) the host animates for the avatar now.
    void EnableZone(bool playAnimations) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
    void OnTriggerExit2D(platform::physics::Collider2D& other) override;

private:
    void HandlePlayerEnter();
    void HandlePlayerExit();
    void HandleCutsceneOpened();
    void PlayAnimations();
    void PlayZoneAnimation();
    void HandleZoneAnimationEnd(platform::anim::TrackEntry& entry);
    void HandleQueuedIdleComplete(platform::anim::TrackEntry& entry);
    platform::core::Task<> PlayTrigger();
    platform::core::Task<> SayLine(std::string soundName, platform::core::CancellationToken token);
    /// What the end of a greeting or touch line leaves: the zone on, and the host animating for it.
    void EndLine();
    platform::anim::AnimationState* State() const;

    const HostRow& row;
    bool isZoneEnabled = false;
    bool inZone = false;
    bool isAnimating = false;
    /// A host without a zone cycle guards its touch line with this instead of the zone.
    bool isTriggerPlaying = false;
    int animationIndex = 0;
    std::optional<platform::core::CancellationTokenSource> triggerTask;
    platform::scene::Handle<platform::anim::SkeletonRenderer> skeleton;
    platform::core::Subscription cutsceneOpened;
};

}  // namespace Ostrevan

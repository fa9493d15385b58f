#pragma once
// The hotspot attractors: the creatures and animated props beside the hotspots of a location scene. One
// class per row, registered under the row's class name; the attractor is a component of the parent of
// its hotspot's `HotspotController`, which finds it there and calls `Init`, `PlayAnimations` and, on a
// delayed attractor, `PlayAnimationsDelayed`.
//
// The cycle (one per row, three for the parrots, each on its own track): while the avatar is in the zone
// of an untriggered hotspot, the row's attract animations play once each, one after the other, the next
// chosen at each completion; otherwise the idle loops. The index of the next attract animation is never
// reset, so it carries over between visits. A running attract animation is never cut: leaving the zone
// is found at its completion, and evaluating while it runs does nothing. The variants are columns of the
// row: a second skeleton mirroring the first or reacting as a companion, the emptied tracks before the
// attract animation, a looping attract and once-played idle, an idle of its own in the zone of a
// triggered hotspot, and a follow-up queued behind the attract animation.
//
// The delayed family (`DelayedHotspotAttractor`) ignores `PlayAnimations`, starts after the hotspot's
// voice-over (`PlayAnimationsDelayed`), starts a sound with each attract animation, and listens to the
// director: `CutsceneOpened` sets its stop flag (the running animation still ends; the cycle then
// idles) and ducks its sounds, `CutsceneClosed` clears the flag and sets the sounds to 1 without
// restarting the cycle.
//
// Scene data is checked once at set-up: a missing skeleton, child, audio source or animation logs
// "{class}.Awake() ..." and leaves the attractor idle for good, touching nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/skeleton_renderer.h"
#include "platform/core/subscription.h"
#include "platform/media/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "state/enums.h"
#include "world/family.h"
#include "world/hotspot_controller.h"

namespace Ostrevan {

/// A list of at most N values, for the rows' constexpr tables.
template <class T, std::size_t N>
struct FixedList {
    constexpr FixedList() = default;
    constexpr FixedList(std::initializer_list<T> values) {
        for (const T& value : values) items[count++] = value;
    }
    constexpr std::size_t size() const { return count; }
    constexpr bool empty() const { return count == 0; }
    constexpr const T* begin() const { return items.data(); }
    constexpr const T* end() const { return items.data() + count; }
    constexpr const T& operator[](std::size_t i) const { return items[i]; }
    constexpr void push_back(const T& value) { items[count++] = value; }

    std::array<T, N> items{};
    std::size_t count = 0;
};

/// One skeleton of an attractor.
struct AttractorSkeleton {
    /// The class's name for it ("fox"), used in its messages.
    std::string_view Field;
    /// The direct child that carries it; empty for the attractor's own object.
    std::string_view Child;
    /// The skeleton asset the scene gives it.
    std::string_view Asset;
};

/// How the second skeleton of a row takes part in the attract step.
enum class SecondSkeleton : std::uint8_t {
    /// One skeleton.
    None,
    /// Both play the same animations, first skeleton first; each entry carries the completion handler.
    Mirror,
    /// The first skeleton is a companion: its reaction once with the idle queued behind it, then the
    /// second skeleton plays the cycle and carries the completion handler.
    Companion,
};

/// One attract cycle: its track, its attract animations in playing order, and its idle loops on
/// `Track`, `Track` + 1, ... (several only where one cycle idles on several tracks).
struct AttractCycle {
    int Track = 0;
    FixedList<std::string_view, 6> Attract;
    FixedList<std::string_view, 3> Idle;
};

/// A sound of a delayed attractor: the audio source of a named child, or a named sound of the scene's
/// `AudioManager`.
struct AttractorSound {
    enum class Kind : std::uint8_t { None, ChildSource, Named };
    Kind Source = Kind::None;
    /// The child's name, or the named sound.
    std::string_view Name;
    /// For a child's source: the clip the scene gives it.
    std::string_view Clip;
    /// For a child's source: whether the scene has it loop and play when the scene starts.
    bool Ambient = false;
};

/// One attractor class.
struct AttractorRow {
    /// "Ostrevan::{Location}::{Class}".
    std::string_view ClassName;
    Ostrevan::Location Location{};
    /// In playing order: with `Companion`, the companion comes first.
    FixedList<AttractorSkeleton, 2> Skeletons;
    SecondSkeleton Second = SecondSkeleton::None;
    /// The companion's reaction, played once before the attract animation.
    std::string_view CompanionReaction;
    FixedList<AttractCycle, 3> Cycles;
    /// The attract animation loops and its handler runs at every pass.
    bool AttractLoops = false;
    /// False: the idle is played once and rests in its last pose.
    bool IdleLoops = true;
    /// Every track is emptied (mix 0) before the attract animation.
    bool EmptyTracksFirst = false;
    /// Played once, over and over, while the avatar is in the zone of a triggered hotspot; empty: the
    /// idle loops there.
    std::string_view TriggeredIdle;
    /// The first cycle's list is the component's `AnimationNames`, which scene data may replace.
    bool NamesSetWithScene = false;
    /// Queued (delay 0) behind each attract animation, carrying the completion handler in its place.
    std::string_view FollowUp;
    /// Delayed family: the sound started with each attract animation, the sounds ducked while a
    /// cutscene is open, and their ducked volume.
    AttractorSound AttractSound;
    FixedList<AttractorSound, 2> Ducked;
    float DuckedVolume = 1;

    bool IsDelayed() const { return AttractSound.Source != AttractorSound::Kind::None; }
};

/// A hotspot attractor that starts as the avatar walks into the zone: the cycle over its row.
class HotspotAttractor : public platform::scene::Component, public IHotspotAnimation {
public:
    explicit HotspotAttractor(const AttractorRow& row);

    /// The table of the attractors that start as the avatar walks in, one row per class.
    static std::span<const AttractorRow> Rows();
    /// Their registry entries.
    static std::span<const FamilyClass> Classes();
    /// The row of `className` in either table (this one's or the delayed family's), or none.
    static const AttractorRow* FindRow(std::string_view className);
    /// The animations the attractor sets on skeleton `skeleton` of `row` (its preset list), each once.
    static std::vector<std::string_view> AnimationsOf(const AttractorRow& row, std::size_t skeleton);

    /// The first cycle's attract list where the row lets scene data replace it; preset from the row.
    std::vector<std::string> AnimationNames;

    const AttractorRow& Row() const { return row; }
    /// Whether cycle `cycle` has an attract animation running.
    bool IsAnimating(std::size_t cycle = 0) const;
    /// The index of cycle `cycle`'s next attract animation.
    int AnimationIndex(std::size_t cycle = 0) const;

    void Init(HotspotController& controller) override;
    void PlayAnimations() override;

protected:
    void Awake() override;

    /// Evaluates every cycle once, in row order.
    void Evaluate();
    /// The audio source of the named child, checked at set-up; none when the scene lacks it.
    platform::media::AudioSource* ChildSource(std::string_view child) const;

    const AttractorRow& row;
    /// The delayed family's stop flag.
    bool cancelAnimation = false;
    platform::scene::Handle<HotspotController> controller;

private:
    struct CycleState {
        bool isAnimating = false;
        int animationIndex = 0;
    };

    void Evaluate(std::size_t cycle);
    void Attract(std::size_t cycle);
    void Idle(std::size_t cycle);
    void HandleAttractComplete(platform::anim::TrackEntry& entry);
    void HandleTriggeredIdleComplete(platform::anim::TrackEntry& entry);
    std::size_t CycleOnTrack(int track) const;
    bool InZone() const;
    bool IsTriggered() const;
    void StartAttractSound();
    /// Takes the skeletons and audio sources; false (logged) when the scene lacks one or an animation.
    bool CheckSceneData();

    std::vector<CycleState> cycles;
    /// Each cycle's attract names, in playing order.
    std::vector<std::vector<std::string>> names;
    std::vector<platform::scene::Handle<platform::anim::SkeletonRenderer>> skeletons;
    std::vector<platform::scene::Handle<platform::media::AudioSource>> childSources;
    /// Set at set-up when the scene data is incomplete: the attractor then does nothing.
    bool disabled = false;
};

/// A hotspot attractor of the delayed family.
class DelayedHotspotAttractor final : public HotspotAttractor, public IHotspotAnimationDelayed {
public:
    using HotspotAttractor::HotspotAttractor;

    /// The table of the delayed family.
    static std::span<const AttractorRow> Rows();
    static std::span<const FamilyClass> Classes();

    bool IsCancelled() const { return cancelAnimation; }

    /// Subscribes to the director's pause signal, clears the stop flag and evaluates.
    void Init(HotspotController& controller) override;
    /// Does nothing: the cycle starts after the voice-over.
    void PlayAnimations() override {}
    void PlayAnimationsDelayed() override;

protected:
    void OnDestroy() override;

private:
    void HandleCutsceneOpened();
    void HandleCutsceneClosed();
    void SetVolumes(float volume);

    platform::core::Subscription cutsceneOpened;
    platform::core::Subscription cutsceneClosed;
};

}  // namespace Ostrevan

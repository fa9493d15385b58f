#pragma once
// AnimationState: tracks of animation entries over one skeleton's data.
//
// - SetAnimation replaces a track's current entry and discards the entries queued behind it, with their
//   handlers (a discarded entry never raises anything). The replaced entry ends (End) at once, or, when a
//   mix time applies between the two animations, once the new entry has mixed in over that time.
// - AddAnimation queues an entry behind the last one of the track. Its delay counts from the start of the
//   entry in front; a delay <= 0 is added to that entry's end: the duration (for a looping entry the end of
//   its current pass: duration x (1 + whole passes played)), less the mix time between the two. On an
//   empty track the entry starts at once, or after a positive delay.
// - SetEmptyAnimation mixes a track out to nothing over a mix time, after which the track is empty; on an
//   empty track it does nothing. ClearTrack empties a track at once (End for what it played).
// - Notifications: Start (an entry begins), Complete (the entry's animation reached its end: once for an
//   entry played once, at every pass of a looping one, also while it mixes out), End (the entry stops
//   being applied: replaced, cleared, or mixed out), and keyed events (not raised by entries mixing out).
//   Each is raised on the entry first, then on the state. They are queued when they happen and raised by
//   DeliverEvents, which the animation system calls in the main loop's Animation phase after every
//   skeleton has advanced; handlers may change any track (what they cause is delivered in the same call).
//   A handler that throws goes to the exception report and the next notification goes on.
// - Time: Update(dt) advances every track; an entry that starts between updates counts from the moment it
//   was set (AttachClock), so an animation of duration d completes in the first frame at or after d. Times
//   are kept in double precision; seconds given as float are taken to the whole microsecond (0.2f is 0.2)
//   and time comparisons allow a microsecond, so sums of frame times meet the times they should reach.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/skeleton.h"
#include "platform/anim/skeleton_data.h"
#include "platform/core/event.h"
#include "platform/core/main_loop.h"

namespace platform::anim {

class AnimationState;

/// Mix times between animations: a default, and overrides for ordered pairs by name.
class AnimationStateData {
public:
    /// Seconds of mixing between any two animations without an override (0: none).
    float DefaultMix = 0;
    void SetMix(std::string from, std::string to, float seconds);
    double GetMix(const Animation& from, const Animation& to) const;

private:
    struct Mix {
        std::string from, to;
        double seconds;
    };
    std::vector<Mix> mixes;
};

/// One animation on a track: set, queued or playing.
class TrackEntry {
public:
    int TrackIndex() const { return track; }
    const Animation& GetAnimation() const { return *animation; }
    const std::string& AnimationName() const { return animation->Name(); }
    bool IsEmptyAnimation() const { return animation == &Animation::Empty(); }
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    /// A queued entry: the track time of the entry in front at which this one starts. A current entry
    /// still waiting on an empty track: the seconds left before it starts.
    float Delay() const { return static_cast<float>(delay); }
    /// Seconds since the entry started (0 while queued or waiting).
    float TrackTime() const { return static_cast<float>(trackTime); }
    /// Moves the entry's clock; keyed events of the skipped span are not raised, and loop passes count
    /// from the new time.
    void SetTrackTime(float seconds);
    /// The time within the animation: the track time wrapped for a looping entry, else clamped to the
    /// duration.
    float AnimationTime() const;
    /// True once the track time has reached the animation's duration.
    bool IsComplete() const { return trackTime + 1e-6 >= animation->Duration(); }
    /// Seconds over which this entry mixes in from the one before it.
    float MixDuration() const { return static_cast<float>(mixDuration); }
    /// Takes effect when set before the entry starts (on a queued entry).
    void SetMixDuration(float seconds);
    float MixTime() const { return static_cast<float>(mixTime); }
    /// The entry queued behind this one, or null.
    std::shared_ptr<TrackEntry> Next() const { return next; }
    /// The entry this one is mixing in from, or null.
    std::shared_ptr<TrackEntry> MixingFrom() const { return mixingFrom; }
    /// True once the entry has ended or was discarded: it raises nothing more.
    bool IsFinished() const { return ended || disposed; }

    core::Event<TrackEntry&>& Start() { return start; }
    core::Event<TrackEntry&>& End() { return end; }
    core::Event<TrackEntry&>& Complete() { return complete; }
    core::Event<TrackEntry&, const EventData&>& KeyedEvent() { return keyed; }

private:
    friend class AnimationState;

    int track = 0;
    const Animation* animation = nullptr;
    bool loop = false;
    double delay = 0;
    double trackTime = 0;
    /// Empty entries end (and empty their track) once their track time reaches this.
    double trackEnd = -1;
    double mixDuration = 0;
    double mixTime = 0;
    /// Seconds of the next update that passed before the entry was set.
    double skip = 0;
    /// No update has advanced it yet (its start time is then inside the first scan).
    bool fresh = true;
    bool started = false;
    bool ended = false;
    bool disposed = false;
    std::shared_ptr<TrackEntry> next;
    std::shared_ptr<TrackEntry> mixingFrom;

    core::EventSource<TrackEntry&> start, end, complete;
    core::EventSource<TrackEntry&, const EventData&> keyed;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData& Data() const { return *data; }
    AnimationStateData& MixData() { return mixData; }
    const AnimationStateData& MixData() const { return mixData; }
    /// Multiplies every update's time.
    float TimeScale = 1;

    /// Sets a track's animation, replacing what it played and discarding what was queued on it.
    /// Throws AnimationError for an unknown animation or a negative track.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view animation, bool loop);
    std::shared_ptr<TrackEntry> SetAnimation(int track, const Animation& animation, bool loop);
    /// Queues an animation behind the last entry of a track (see the header comment for the delay).
    std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view animation, bool loop, float delay);
    std::shared_ptr<TrackEntry> AddAnimation(int track, const Animation& animation, bool loop, float delay);
    /// Mixes a track out to nothing over `mixDuration` seconds; null (and nothing done) on an empty track.
    std::shared_ptr<TrackEntry> SetEmptyAnimation(int track, float mixDuration);
    void SetEmptyAnimations(float mixDuration);
    void ClearTrack(int track);
    void ClearTracks();
    /// The entry a track plays now, or null.
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    std::size_t TrackCount() const { return tracks.size(); }

    /// Advances every track by `seconds` (times TimeScale), queueing notifications.
    void Update(double seconds);
    /// Advances to the clock's current time (the first call after AttachClock or ResetClock advances 0).
    void UpdateToClock();
    /// Entries set between updates then count from the moment they were set.
    void AttachClock(const core::MainLoop& loop);
    /// Forgets the time that passed since the last update (a renderer that was inactive resumes here).
    void ResetClock();
    /// Writes the current pose (animations, times, weights) to the skeleton.
    void Apply(Skeleton& skeleton) const;
    /// Raises every queued notification, including those its handlers cause.
    void DeliverEvents();
    bool HasPendingEvents() const { return !pending.empty(); }

    core::Event<TrackEntry&>& Start() { return start; }
    core::Event<TrackEntry&>& End() { return end; }
    core::Event<TrackEntry&>& Complete() { return complete; }
    core::Event<TrackEntry&, const EventData&>& KeyedEvent() { return keyed; }

private:
    enum class NoteKind : std::uint8_t { Start, End, Complete, Keyed };
    struct Note {
        NoteKind kind;
        std::shared_ptr<TrackEntry> entry;
        const EventData* event = nullptr;
    };

    const Animation& Find(std::string_view name) const;
    std::shared_ptr<TrackEntry>& Slot(int track);
    std::shared_ptr<TrackEntry> NewEntry(int track, const Animation& animation, bool loop) const;
    void SetCurrent(int track, std::shared_ptr<TrackEntry> entry, const double* mixOverride);
    void DisposeQueue(TrackEntry& entry);
    void QueueStart(const std::shared_ptr<TrackEntry>& entry);
    void QueueEnd(const std::shared_ptr<TrackEntry>& entry);
    void UpdateTrack(std::size_t index, double seconds);
    /// Moves an entry's track time forward, queueing its completions (and keyed events when asked).
    void Advance(const std::shared_ptr<TrackEntry>& entry, double step, bool keyedEvents);
    double SecondsSinceUpdate() const;

    std::shared_ptr<const SkeletonData> data;
    AnimationStateData mixData;
    std::vector<std::shared_ptr<TrackEntry>> tracks;
    std::vector<Note> pending;
    std::vector<Note> delivering;
    const core::MainLoop* clock = nullptr;
    core::Duration lastUpdate{0};
    bool isDelivering = false;

    core::EventSource<TrackEntry&> start, end, complete;
    core::EventSource<TrackEntry&, const EventData&> keyed;
};

}  // namespace platform::anim

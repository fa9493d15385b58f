/*
 * Plays skeleton animations on numbered tracks: each track has one current entry, a chain of
 * entries queued behind it through `next`, and at most one outgoing entry in `mixingFrom` that
 * fades while the current one comes in. Setting or adding an animation edits that structure,
 * `Update` moves it through time, `Apply` turns it into weighted poses without changing it, and
 * `DeliverEvents` calls the handlers. Setting, clearing and updating raise nothing themselves;
 * they put notes into `pending`, so handlers hear of a change once `DeliverEvents` runs. Apply
 * after an update to see its result, since an entry still waiting for its delay adds no pose.
 */
#include "platform/anim/animation_state.h"

#include <algorithm>
#include <cmath>

#include "platform/core/run_context.h"

namespace platform::anim {

namespace {

/// A long update of a short loop raises at most this many passes (an object that was inactive for a
/// while resumes without a flood of completions).
constexpr long long kMaxPassesPerUpdate = 1000;

/// Time comparisons allow this much, so a sum of frame times meets the time it should reach.
constexpr double kEps = 1e-6;

/// Seconds given as float, to the whole microsecond (0.2f is 0.2, not 0.2000000029).
double Seconds(float seconds) {
    return std::round(static_cast<double>(seconds) * 1e6) / 1e6;
}

/// Sends a handler's failure to the run's exception report; without a run it reaches the caller.
void ReportHandlerFailure() {
    // Works only inside a catch block: both the report and the rethrow take the exception being
    // handled, and a bare `throw` without one ends the program.
    if (auto* context = core::RunContext::TryCurrent())
        context->Loop().Report(std::current_exception());
    else
        throw;
}

}  // namespace

// ---- AnimationStateData ----

void AnimationStateData::SetMix(std::string from, std::string to, float seconds) {
    // A pair has a direction: a mix set from "idle" to "jump" says nothing about "jump" to "idle".
    // Setting the same pair again overwrites its row, so the list holds one row per pair.
    for (Mix& m : mixes)
        if (m.from == from && m.to == to) {
            m.seconds = Seconds(seconds);
            return;
        }
    mixes.push_back({std::move(from), std::move(to), Seconds(seconds)});
}

double AnimationStateData::GetMix(const Animation& from, const Animation& to) const {
    for (const Mix& m : mixes)
        if (m.from == from.Name() && m.to == to.Name()) return std::max(m.seconds, 0.0);
    // A pair without a row takes the default. Negative times count as 0, which means a hard cut.
    return std::max(Seconds(DefaultMix), 0.0);
}

// ---- TrackEntry ----

void TrackEntry::SetTrackTime(float seconds) {
    // Jumping raises nothing for the time passed over; the next advance starts from the new time.
    trackTime = std::max(Seconds(seconds), 0.0);
}

void TrackEntry::SetMixDuration(float seconds) {
    // On a queued entry this replaces the mix chosen when it was added, but its start time,
    // already worked out with the old mix, stays as it was.
    mixDuration = std::max(Seconds(seconds), 0.0);
}

float TrackEntry::AnimationTime() const {
    const double duration = animation->Duration();
    // With a duration of 2 s and a track time of 5 s a loop shows 1 s, while a single play holds
    // its last moment, 2 s. The duration check keeps `fmod` from dividing by zero.
    if (loop && duration > 0) return static_cast<float>(std::fmod(trackTime, duration));
    return static_cast<float>(std::min(trackTime, duration));
}

// ---- AnimationState ----

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data(std::move(data)) {
    if (!this->data) throw AnimationError("An animation state needs skeleton data");
}

const Animation& AnimationState::Find(std::string_view name) const {
    const Animation* found = data->FindAnimation(name);
    if (!found)
        throw AnimationError("Animation not found: '" + std::string(name) + "' in skeleton '" + data->Name() +
                             "'");
    return *found;
}

std::shared_ptr<TrackEntry>& AnimationState::Slot(int track) {
    if (track < 0) throw AnimationError("Track index must be 0 or more, not " + std::to_string(track));
    // Growing the vector moves its elements, so a reference from an earlier call is lost once a
    // higher track is asked for.
    if (static_cast<std::size_t>(track) >= tracks.size()) tracks.resize(static_cast<std::size_t>(track) + 1);
    return tracks[static_cast<std::size_t>(track)];
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, const Animation& animation, bool loop) const {
    auto entry = std::make_shared<TrackEntry>();
    entry->track = track;
    // The entry keeps just the address, so the animation must outlive it.
    entry->animation = &animation;
    entry->loop = loop;
    return entry;
}

double AnimationState::SecondsSinceUpdate() const {
    if (!clock) return 0;
    // The part of the next update that lies before this moment. `SetCurrent` stores it as `skip`,
    // so a new entry isn't moved by time that passed before it was set: set 10 ms after an update,
    // with the next one 16 ms after that same update, it advances 6 ms at a time scale of 1.
    return std::max(core::ToSeconds(clock->Now() - lastUpdate), 0.0) * TimeScale;
}

void AnimationState::QueueStart(const std::shared_ptr<TrackEntry>& entry) {
    entry->started = true;
    pending.push_back({NoteKind::Start, entry, nullptr});
}

void AnimationState::QueueEnd(const std::shared_ptr<TrackEntry>& entry) {
    // The `ended` flag lets several paths let go of the same entry while its end is raised once.
    if (entry->ended || entry->disposed) return;
    entry->ended = true;
    pending.push_back({NoteKind::End, entry, nullptr});
}

void AnimationState::DisposeQueue(TrackEntry& entry) {
    // Queued entries never started, so they are marked disposed and get no end notification.
    for (TrackEntry* queued = entry.next.get(); queued; queued = queued->next.get()) queued->disposed = true;
    entry.next.reset();
}

void AnimationState::SetCurrent(int track, std::shared_ptr<TrackEntry> entry, const double* mixOverride) {
    std::shared_ptr<TrackEntry>& slot = Slot(track);
    std::shared_ptr<TrackEntry> from;
    if (std::shared_ptr<TrackEntry> current = slot) {
        DisposeQueue(*current);
        if (!current->started) {
            // Still waiting for its delay: it never began, so it goes without a notification.
            current->disposed = true;
        } else if (current->fresh) {
            // Never applied: nothing to mix from; whatever it was mixing from carries on into the new one.
            from = std::move(current->mixingFrom);
            // It was started, so its end is still told, even though it never showed.
            QueueEnd(current);
        } else {
            // One outgoing entry is kept at a time. When a mix is interrupted, the half-faded
            // older entry ends here and the entry on top of it becomes the one to fade.
            from = current;
            if (std::shared_ptr<TrackEntry> older = std::move(current->mixingFrom)) QueueEnd(older);
        }
    }
    // With no outgoing entry the looked-up mix is 0. An override, used by the empty animation,
    // holds either way.
    entry->mixDuration = mixOverride ? std::max(*mixOverride, 0.0)
                                     : (from ? mixData.GetMix(*from->animation, *entry->animation) : 0.0);
    if (from) {
        if (entry->mixDuration > 0)
            entry->mixingFrom = std::move(from);
        else
            QueueEnd(from);
    }
    entry->skip = SecondsSinceUpdate();
    slot = entry;
    // A positive delay leaves the entry in its slot unstarted, and `UpdateTrack` counts it down.
    if (entry->delay <= kEps) QueueStart(entry);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view animation, bool loop) {
    return SetAnimation(track, Find(animation), loop);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const Animation& animation, bool loop) {
    (void)Slot(track);
    auto entry = NewEntry(track, animation, loop);
    SetCurrent(track, entry, nullptr);
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, std::string_view animation, bool loop,
                                                         float delay) {
    return AddAnimation(track, Find(animation), loop, delay);
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, const Animation& animation, bool loop,
                                                         float delay) {
    std::shared_ptr<TrackEntry>& slot = Slot(track);
    auto entry = NewEntry(track, animation, loop);
    if (!slot) {
        // On a free track the delay is a countdown from now, and a negative one starts at once.
        entry->delay = std::max(Seconds(delay), 0.0);
        SetCurrent(track, entry, nullptr);
        return entry;
    }
    TrackEntry* last = slot.get();
    while (last->next) last = last->next.get();
    const double mix = mixData.GetMix(*last->animation, animation);
    double at = Seconds(delay);
    // A positive delay is a point on the previous entry's track time. Zero or less counts from
    // that entry's end, brought forward by the mix so the fade finishes as it ends: after a 2 s
    // single play with a 0.2 s mix, 0 gives 1.8. For a 1 s loop at 2.3 s the end is that of the
    // running pass, 3, which gives 2.8.
    if (at <= 0) {
        const double duration = last->animation->Duration();
        if (duration != 0) {
            if (last->loop)
                at += duration * (1 + std::floor((last->trackTime + kEps) / duration));
            else
                at += std::max(duration, last->trackTime);
            at -= mix;
        } else {
            // Without a duration there is no end to count from, so the entry follows at the next
            // update that reaches it.
            at = last->trackTime;
        }
    }
    entry->delay = at;
    entry->mixDuration = mix;
    last->next = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    if (track < 0) throw AnimationError("Track index must be 0 or more, not " + std::to_string(track));
    // Unlike setting an animation, this doesn't create the track: with nothing playing there is
    // nothing to fade out.
    if (static_cast<std::size_t>(track) >= tracks.size() || !tracks[static_cast<std::size_t>(track)])
        return nullptr;
    auto entry = NewEntry(track, Animation::Empty(), false);
    const double mix = std::max(Seconds(mixDuration), 0.0);
    // Once the fade is over, `UpdateTrack` sees this time reached and frees the track.
    entry->trackEnd = mix;
    SetCurrent(track, entry, &mix);
    return entry;
}

void AnimationState::SetEmptyAnimations(float mixDuration) {
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i]) SetEmptyAnimation(static_cast<int>(i), mixDuration);
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks.size()) return;
    // The slot is emptied at once, without a fade; both the current entry and the one fading under
    // it get their end.
    std::shared_ptr<TrackEntry> current = std::move(tracks[static_cast<std::size_t>(track)]);
    if (!current) return;
    DisposeQueue(*current);
    if (!current->started) {
        current->disposed = true;
        return;
    }
    QueueEnd(current);
    if (std::shared_ptr<TrackEntry> from = std::move(current->mixingFrom)) QueueEnd(from);
}

void AnimationState::ClearTracks() {
    for (std::size_t i = 0; i < tracks.size(); ++i) ClearTrack(static_cast<int>(i));
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks.size()) return nullptr;
    return tracks[static_cast<std::size_t>(track)];
}

void AnimationState::AttachClock(const core::MainLoop& loop) {
    // Held by address, so the loop must outlive this state or be replaced first.
    clock = &loop;
    lastUpdate = loop.Now();
}

void AnimationState::ResetClock() {
    // Drops the time since the last update, so the next one doesn't catch up on it.
    if (clock) lastUpdate = clock->Now();
}

void AnimationState::UpdateToClock() {
    // Passes unscaled seconds, because `Update` applies `TimeScale`. Without a clock this is an
    // update of zero length, which can still raise what lies at time 0.
    Update(clock ? std::max(core::ToSeconds(clock->Now() - lastUpdate), 0.0) : 0.0);
}

void AnimationState::Update(double seconds) {
    if (clock) lastUpdate = clock->Now();
    const double scaled = std::max(seconds, 0.0) * TimeScale;
    for (std::size_t i = 0; i < tracks.size(); ++i) UpdateTrack(i, scaled);
}

void AnimationState::UpdateTrack(std::size_t index, double seconds) {
    std::shared_ptr<TrackEntry> current = tracks[index];
    if (!current) return;
    double step = seconds;
    if (current->skip > 0) {
        // Taken off once, in the first update after the entry was set.
        step = std::max(step - current->skip, 0.0);
        current->skip = 0;
    }
    if (!current->started) {
        current->delay -= step;
        if (current->delay > kEps) return;
        // What is left of the step after the delay plays at once: a delay of 0.5 s and a step of
        // 0.6 s start the entry 0.1 s in.
        step = std::max(-current->delay, 0.0);
        current->delay = 0;
        QueueStart(current);
    }
    double remaining = step;
    // Splits the step at each takeover, so a long update can run through several queued entries
    // without losing time. With a takeover at 1.8, a track time of 1.7 and a step of 0.3, the old
    // entry gets 0.1 and the next one 0.2.
    while (true) {
        std::shared_ptr<TrackEntry> next = current->next;
        double advance = remaining;
        bool switching = false;
        if (next) {
            const double until = next->delay - current->trackTime;
            if (until <= remaining + kEps) {
                // A takeover point already passed gives a negative distance; the clamp switches
                // without moving time back.
                advance = std::max(until, 0.0);
                switching = true;
            }
        }
        Advance(current, advance, true);
        if (std::shared_ptr<TrackEntry> from = current->mixingFrom) {
            // The fading entry keeps moving, but its keyed events are muted; its completion is
            // still raised.
            Advance(from, advance, false);
            current->mixTime += advance;
            if (current->mixTime + kEps >= current->mixDuration) {
                current->mixingFrom.reset();
                QueueEnd(from);
            }
        }
        remaining -= advance;
        if (!switching) break;

        // The queued entry takes over the track.
        if (std::shared_ptr<TrackEntry> older = std::move(current->mixingFrom)) QueueEnd(older);
        // Breaks the link before `next` takes `current` as its `mixingFrom`; otherwise the two
        // would own each other and never be freed.
        current->next.reset();
        // The value was a point on the old entry's time and means nothing once this entry runs.
        next->delay = 0;
        tracks[index] = next;
        if (next->mixDuration > 0)
            next->mixingFrom = current;
        else
            QueueEnd(current);
        QueueStart(next);
        current = std::move(next);
    }
    // A faded-out empty entry frees the track, unless something is queued behind it or the fade
    // still runs.
    if (current->IsEmptyAnimation() && !current->next && !current->mixingFrom &&
        current->trackTime + kEps >= current->trackEnd) {
        tracks[index].reset();
        QueueEnd(current);
    }
}

void AnimationState::Advance(const std::shared_ptr<TrackEntry>& entry, double step, bool keyedEvents) {
    TrackEntry& e = *entry;
    const double from = e.trackTime;
    const double to = from + std::max(step, 0.0);
    // A step covers the times after `from` up to and including `to`, so a key on the border of two
    // updates is raised once. The first step also includes its start, or a key at time 0 would be
    // missed.
    const bool inclusive = e.fresh;
    e.fresh = false;
    e.trackTime = to;
    if (e.IsEmptyAnimation()) return;

    const double duration = e.animation->Duration();
    const auto events = e.animation->Events();
    auto inRange = [&](double t) {
        return (inclusive ? t >= from - kEps : t > from + kEps) && t <= to + kEps;
    };
    auto keyed = [&](const EventData& event) { pending.push_back({NoteKind::Keyed, entry, &event}); };
    auto completed = [&] { pending.push_back({NoteKind::Complete, entry, nullptr}); };

    if (e.loop && duration > 0) {
        // Each pass is one run of the loop, handled in order, its keys before its completion. For
        // a 1 s loop going from 0.9 to 1.3, pass 0 raises the completion at 1.0 and pass 1 a key
        // at 0.25.
        long long first = static_cast<long long>(std::floor((from - kEps) / duration));
        const long long last = static_cast<long long>(std::floor((to + kEps) / duration));
        first = std::max(first, 0LL);
        // Drops the oldest passes; the track time has already moved the full step.
        if (last - first > kMaxPassesPerUpdate) first = last - kMaxPassesPerUpdate;
        for (long long pass = first; pass <= last; ++pass) {
            const double base = static_cast<double>(pass) * duration;
            if (keyedEvents)
                for (const EventData& event : events)
                    if (event.Time <= duration && inRange(base + event.Time)) keyed(event);
            if (inRange(base + duration)) completed();
        }
    } else if (e.loop) {
        // A looping animation without duration completes at every update.
        if (keyedEvents && inclusive)
            for (const EventData& event : events)
                if (event.Time <= 0) keyed(event);
        // A later update of zero length raises nothing.
        if (to > from || inclusive) completed();
    } else {
        if (keyedEvents)
            for (const EventData& event : events)
                if (event.Time <= duration && inRange(event.Time)) keyed(event);
        // The track time runs on past the end, so later steps no longer contain this moment and
        // the completion isn't repeated.
        if (inRange(duration)) completed();
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // The pose is rebuilt from nothing, tracks in rising order and, within a track, the outgoing
    // animation before the incoming one. At 0.05 s of a 0.2 s mix they weigh 0.75 and 0.25. An
    // empty animation adds no pose of its own, so mixing to it just fades the old one.
    skeleton.pose.clear();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TrackEntry* current = tracks[i].get();
        if (!current || !current->started) continue;
        float alpha = 1;
        if (const TrackEntry* from = current->mixingFrom.get()) {
            alpha = current->mixDuration > 0
                        ? static_cast<float>(std::min(current->mixTime / current->mixDuration, 1.0))
                        : 1.0f;
            if (!from->IsEmptyAnimation())
                skeleton.pose.push_back(
                    {static_cast<int>(i), from->animation, from->AnimationTime(), 1 - alpha});
        }
        if (!current->IsEmptyAnimation())
            skeleton.pose.push_back(
                {static_cast<int>(i), current->animation, current->AnimationTime(), alpha});
    }
}

void AnimationState::DeliverEvents() {
    if (isDelivering) return;  // a handler's call: the running delivery raises what it queued
    // Clears the flag even when a handler's exception leaves this method, as it does without a
    // run; otherwise later calls would return at once.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{isDelivering};
    isDelivering = true;
    while (!pending.empty()) {
        delivering.clear();
        // Handlers may set animations and so add to `pending`; swapping keeps the list being
        // walked unchanged. The outer loop then raises the new notes in the same call, so a
        // handler that answers each start with another immediate animation would keep it running
        // for good.
        delivering.swap(pending);
        for (const Note& note : delivering) {
            TrackEntry& entry = *note.entry;
            if (entry.disposed) continue;
            // Each source has its own catch, so a failure among the entry's handlers doesn't keep
            // the state's handlers, which come second, from being called when a run takes the
            // report.
            auto raise = [&](auto& source, auto&&... args) {
                try {
                    source.Raise(args...);
                } catch (...) {
                    ReportHandlerFailure();
                }
            };
            switch (note.kind) {
                case NoteKind::Start:
                    raise(entry.start, entry);
                    raise(start, entry);
                    break;
                case NoteKind::End:
                    raise(entry.end, entry);
                    raise(end, entry);
                    break;
                case NoteKind::Complete:
                    raise(entry.complete, entry);
                    raise(complete, entry);
                    break;
                case NoteKind::Keyed:
                    raise(entry.keyed, entry, *note.event);
                    raise(keyed, entry, *note.event);
                    break;
            }
        }
    }
    // Lets go of the last batch's entries, which the notes had kept alive after their tracks
    // dropped them.
    delivering.clear();
}

}  // namespace platform::anim

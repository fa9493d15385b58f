// Animation tracks: set and queue with the delay arithmetic, empty animations with mix times, clearing,
// and the start, complete, end and keyed-event notifications per entry and per state.

#include "platform/anim/animation_state.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "platform/anim/anim_test_support.h"
#include "tests/support/test_bench.h"

namespace platform::anim::testing {
namespace {

/// Records when each animation started: the update's time less the entry's track time at its start.
struct StartClock {
    // Points at the fixture's clock, so OnStart reads the value at delivery time, not the value
    // when this struct was made.
    const double* now;
    std::map<std::string, double> startedAt;
    // An entry that starts inside an update has already used up the rest of it by delivery. A
    // start at 2.0 s in the step ending at 2.01 s arrives with a track time of 0.01, which gives
    // 2.0 again. A second start of the same animation overwrites the first.
    void OnStart(TrackEntry& e) { startedAt[e.AnimationName()] = *now - e.TrackTime(); }
};

// Fixture with one state over the "Cub" data and no clock attached, so track time moves only
// through explicit updates. Tests that call Update directly leave `now` where it was.
class Tracks : public testing_support::SceneTestBase {
public:
    std::shared_ptr<const SkeletonData> data;
    std::unique_ptr<AnimationState> state;
    Notes notes;
    double now = 0;

    void SetUp() override {
        // Must come before the load below, which looks the skeleton up by name.
        AddTestAssets();
        data = SkeletonData::Load("Cub");
        state = std::make_unique<AnimationState>(data);
        notes.Watch(*state);
    }
    /// Updates in steps, delivering after each; `now` is the time since the test began.
    void Run(double seconds, double step = 0.01) {
        const double end = now + seconds;
        // The tolerance absorbs the rounding of repeated additions. Without it a tiny remainder
        // could cause one more, nearly empty update.
        while (now < end - 1e-9) {
            // The last step is cut to what is left, so 0.25 s in steps of 0.1 runs as 0.1, 0.1 and
            // 0.05.
            const double s = std::min(step, end - now);
            state->Update(s);
            // Has to precede the delivery: StartClock subtracts the track time from the end of the
            // update, not from its beginning.
            now += s;
            state->DeliverEvents();
        }
    }
};

// Each case builds a track and queues "walk" on it; the shared loop then checks the reported delay
// and the real start. The jump lasts 2 s and the idle 1 s, so -0.5 behind a jump gives 1.5.
TEST_F(Tracks, AQueuedDelayCountsFromTheStartOfTheEntryInFrontOrBackFromItsEnd) {
    struct Case {
        const char* name;
        // Receives the fixture too, so that a case can let time pass before it queues the entry.
        std::function<std::shared_ptr<TrackEntry>(AnimationState&, Tracks&)> queue;
        float delay;      // as the queued entry reports it
        double startsAt;  // seconds after the first entry was set
    };
    const Case cases[] = {
        {"0 follows the end of an entry played once",
         [](AnimationState& s, Tracks&) {
             s.SetAnimation(0, "jump", false);
             return s.AddAnimation(0, "walk", false, 0);
         },
         2.0f, 2.0},
        {"a negative delay counts back from that end",
         [](AnimationState& s, Tracks&) {
             s.SetAnimation(0, "jump", false);
             return s.AddAnimation(0, "walk", false, -0.5f);
         },
         1.5f, 1.5},
        {"a positive delay counts from the start",
         [](AnimationState& s, Tracks&) {
             s.SetAnimation(0, "jump", false);
             return s.AddAnimation(0, "walk", false, 0.25f);
         },
         0.25f, 0.25},
        {"behind a loop, 0 follows the end of its current pass",
         [](AnimationState& s, Tracks& t) {
             s.SetAnimation(0, "idle", true);
             // Two whole passes are done at 2.3 s, so the current one ends at 1 x (1 + 2) = 3.0 s.
             t.Run(2.3);
             return s.AddAnimation(0, "walk", false, 0);
         },
         3.0f, 3.0},
        {"behind a loop, a negative delay counts back from the end of its current pass",
         [](AnimationState& s, Tracks& t) {
             s.SetAnimation(0, "idle", true);
             t.Run(2.3);
             return s.AddAnimation(0, "walk", false, -0.2f);
         },
         2.8f, 2.8},
        {"behind a loop, a positive delay already passed starts at once",
         [](AnimationState& s, Tracks& t) {
             s.SetAnimation(0, "idle", true);
             // The requested 0.5 s is already behind the loop's track time. The entry still
             // reports 0.5 but starts at 2.3, not back in the past.
             t.Run(2.3);
             return s.AddAnimation(0, "walk", false, 0.5f);
         },
         0.5f, 2.3},
        {"behind a queued entry, the delay counts from that entry's own start",
         [](AnimationState& s, Tracks&) {
             s.SetAnimation(0, "jump", false);
             // This idle is itself still queued with no pass played, so its end is 1.0 s after its
             // own start. It starts when the jump ends at 2.0, which puts the walk at 3.0.
             s.AddAnimation(0, "idle", true, 0);
             return s.AddAnimation(0, "walk", false, 0);
         },
         1.0f, 3.0},
        {"the mix time between the two is taken off",
         [](AnimationState& s, Tracks&) {
             s.MixData().DefaultMix = 0.2f;
             s.SetAnimation(0, "jump", false);
             return s.AddAnimation(0, "walk", false, 0);
         },
         1.8f, 1.8},
        {"behind an entry played past its end, 0 starts at once",
         [](AnimationState& s, Tracks& t) {
             s.SetAnimation(0, "jump", false);
             // The jump has held its last frame for 0.5 s, so its end counts as the present track
             // time of 2.5, not its duration of 2.0.
             t.Run(2.5);
             return s.AddAnimation(0, "walk", false, 0);
         },
         2.5f, 2.5},
        {"on an empty track a positive delay waits",
         [](AnimationState& s, Tracks&) { return s.AddAnimation(0, "walk", false, 0.5f); }, 0.0f, 0.5},
        {"on an empty track 0 starts at once",
         [](AnimationState& s, Tracks&) { return s.AddAnimation(0, "walk", false, 0); }, 0.0f, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new state for each case keeps tracks and mix times from leaking into the next one. The
        // clock restarts with it because expected starts are measured from zero.
        state = std::make_unique<AnimationState>(data);
        now = 0;
        StartClock clock{&now, {}};
        state->Start().Add(&clock, &StartClock::OnStart);
        std::shared_ptr<TrackEntry> walk = k.queue(*state, *this);
        // The delay is a position on the entry in front only while the walk is queued. Once it is
        // current there is nothing to compare, so the delay given by the two empty-track cases is
        // not checked.
        if (walk != state->GetCurrent(0)) {
            EXPECT_FLOAT_EQ(walk->Delay(), k.delay);
        }
        Run(4);
        // Checked first because indexing the map inserts 0 for a missing name, which would let the
        // case that expects a start at 0 pass without any start.
        ASSERT_TRUE(clock.startedAt.count("walk"));
        EXPECT_NEAR(clock.startedAt["walk"], k.startsAt, 1e-6);
    }
}

TEST_F(Tracks, CompleteComesAtEveryPassAndEndOnlyWhenTheEntryStopsBeingApplied) {
    Notes entryNotes(notes, "entry ");
    auto idle = state->SetAnimation(0, "idle", true);
    // Attaching after SetAnimation still catches the start, since notifications wait for
    // DeliverEvents.
    entryNotes.Watch(*idle);
    // Covers two full passes and half of a third: completions at 1 s and 2 s, then only the blink
    // of the third pass.
    Run(2.5);
    EXPECT_EQ(notes.Take(),
              (Lines{"entry start:idle", "start:idle", "entry event:idle:blink", "event:idle:blink",
                     "entry event:idle:step", "event:idle:step", "entry complete:idle", "complete:idle",
                     "entry event:idle:blink", "event:idle:blink", "entry event:idle:step", "event:idle:step",
                     "entry complete:idle", "complete:idle", "entry event:idle:blink", "event:idle:blink"}));
    // The track time keeps running across passes, while the animation time wraps: 2.5 becomes 0.5.
    EXPECT_FLOAT_EQ(idle->TrackTime(), 2.5f);
    EXPECT_NEAR(idle->AnimationTime(), 0.5f, 1e-5);

    // Replaced: the loop ends; an entry played once completes once and then holds, without ending.
    auto wave = state->SetAnimation(0, "wave", false);
    state->DeliverEvents();
    EXPECT_EQ(notes.Take(), (Lines{"entry end:idle", "end:idle", "start:wave"}));
    Run(1.5);
    EXPECT_EQ(notes.Take(), (Lines{"event:wave:hand", "complete:wave"}));
    EXPECT_EQ(state->GetCurrent(0), wave);
    EXPECT_TRUE(wave->IsComplete());

    // Followed by a queued entry: complete, then end as the next one starts.
    state->SetAnimation(0, "jump", false);
    state->AddAnimation(0, "walk", false, 0);
    // The jump's keyed event and its end both fall at 2.0 s. The expected order is event,
    // completion, end, then the start of the walk, which has played 0.05 s when the run stops.
    Run(2.05);
    EXPECT_EQ(notes.Take(), (Lines{"end:wave", "start:jump", "event:jump:land", "complete:jump", "end:jump",
                                   "start:walk"}));
    state->ClearTrack(0);
    state->DeliverEvents();
    EXPECT_EQ(notes.Take(), (Lines{"end:walk"}));
}

TEST_F(Tracks, SettingAnAnimationDiscardsTheQueuedEntriesAndTheirHandlers) {
    // Keeps its own list, apart from the state's notes, so anything a discarded entry raised would
    // show up here.
    Notes queuedNotes;
    state->SetAnimation(0, "jump", false);
    queuedNotes.Watch(*state->AddAnimation(0, "walk", false, 0));
    queuedNotes.Watch(*state->AddAnimation(0, "wave", true, 0.1f));
    Run(0.5);
    auto idle = state->SetAnimation(0, "idle", true);
    EXPECT_EQ(idle->Next(), nullptr);
    // Five passes of 1 s, the last ending exactly with the run, so the count of 5 also relies on
    // the time tolerance.
    Run(5);
    EXPECT_TRUE(queuedNotes.Lines.empty());
    const Lines lines = notes.Take();
    EXPECT_EQ(lines[0], "start:jump");
    EXPECT_EQ(lines[1], "end:jump");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "start:walk"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "complete:idle"), 5);
}

TEST_F(Tracks, AMixTimeDelaysTheEndOfTheReplacedEntryWhichCompletesButRaisesNoEventsMeanwhile) {
    // The pair is ordered: this covers jump to walk, not walk to jump.
    state->MixData().SetMix("jump", "walk", 0.3f);
    state->SetAnimation(0, "jump", false);
    Run(1.9);
    notes.Take();
    auto walk = state->SetAnimation(0, "walk", true);
    Skeleton skeleton(data);
    // Halfway through the 0.3 s mix, hence the weight of 0.5. The jump passes its 2.0 s end on the
    // way, at 0.1 s into the mix.
    Run(0.15);
    state->Apply(skeleton);
    ASSERT_EQ(skeleton.Pose().size(), 2u);
    EXPECT_EQ(skeleton.Pose()[0].Shown->Name(), "jump");
    EXPECT_NEAR(skeleton.Pose()[0].Alpha, 0.5f, 1e-4);
    EXPECT_EQ(skeleton.Pose()[1].Shown->Name(), "walk");
    EXPECT_EQ(walk->MixingFrom()->AnimationName(), "jump");
    // Brings the mix to 0.35 s, past its 0.3 s, so the jump ends and only the walk is left in the
    // pose.
    Run(0.2);
    // "land" is keyed at 2.0 s of the jump, reached while it mixed out: completion yes, keyed event no.
    EXPECT_EQ(notes.Take(), (Lines{"start:walk", "complete:jump", "end:jump"}));
    EXPECT_EQ(walk->MixingFrom(), nullptr);
    state->Apply(skeleton);
    EXPECT_EQ(skeleton.Pose().size(), 1u);

    // Pairs without an override use the default mix; a replacement never applied is not mixed from.
    state->MixData().DefaultMix = 0.2f;
    // No update runs between these two calls, so the idle is never applied. It ends at once, and
    // the wave mixes in from the walk, which has no end yet.
    state->SetAnimation(0, "idle", true);
    state->SetAnimation(0, "wave", false);
    state->DeliverEvents();
    EXPECT_EQ(notes.Take(), (Lines{"start:idle", "end:idle", "start:wave"}));
    Run(0.1);
    EXPECT_EQ(notes.Take(), (Lines{"event:wave:hand", "complete:walk"}));
    Run(0.1);
    EXPECT_EQ(notes.Take(), (Lines{"end:walk"})) << "the walk, mixing out into the wave, ends after 0.2 s";
}

TEST_F(Tracks, TheEmptyAnimationMixesATrackOutAndThenEmptiesIt) {
    state->SetAnimation(0, "jump", false);
    state->SetAnimation(1, "idle", true);
    state->SetAnimation(2, "jump", false);
    Run(0.3);
    notes.Take();
    auto empty = state->SetEmptyAnimation(1, 0.2f);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsEmptyAnimation());
    Run(0.1);
    EXPECT_EQ(notes.Take(), (Lines{"start:<empty>"}));
    Skeleton skeleton(data);
    state->Apply(skeleton);
    EXPECT_EQ(skeleton.ShownOnTrack(1)->Name(), "idle") << "still mixing out";
    // The mix reaches its full 0.2 s here. The idle ends first, then the empty entry, which leaves
    // the track without a current entry.
    Run(0.1);
    EXPECT_EQ(notes.Take(), (Lines{"end:idle", "end:<empty>"}));
    EXPECT_EQ(state->GetCurrent(1), nullptr);
    state->Apply(skeleton);
    EXPECT_EQ(skeleton.ShownOnTrack(1), nullptr);
    EXPECT_EQ(state->SetEmptyAnimation(1, 0.2f), nullptr) << "an empty track stays as it is";

    // Every track at once, without mixing: the played entries end at once, the tracks at the next update.
    state->SetEmptyAnimations(0);
    // An update of zero seconds is enough, because the empty entries have no mix time to wait for.
    // Track 1 is already empty and adds no notes.
    state->Update(0);
    state->DeliverEvents();
    EXPECT_EQ(notes.Take(), (Lines{"end:jump", "start:<empty>", "end:jump", "start:<empty>", "end:<empty>",
                                   "end:<empty>"}));
    EXPECT_EQ(state->GetCurrent(0), nullptr);
    EXPECT_EQ(state->GetCurrent(2), nullptr);
}

TEST_F(Tracks, ClearingATrackEndsWhatItPlaysAtOnceAndDropsItsQueue) {
    Notes queued;
    state->MixData().DefaultMix = 0.5f;
    state->SetAnimation(0, "idle", true);
    Run(0.1);
    state->SetAnimation(0, "jump", false);
    queued.Watch(*state->AddAnimation(0, "walk", false, 0));
    // Only 0.1 s of the 0.5 s mix has passed, so the idle is still being applied. Clearing
    // therefore has to end two entries, the jump first.
    Run(0.1);
    notes.Take();
    state->ClearTrack(0);
    state->ClearTrack(7);  // beyond the tracks: nothing
    state->DeliverEvents();
    EXPECT_EQ(notes.Take(), (Lines{"end:jump", "end:idle"}));
    EXPECT_EQ(state->GetCurrent(0), nullptr);
    // Long enough to pass the point where the walk would have started: 2.0 s less the 0.5 s mix,
    // so 1.5 s into the jump.
    Run(3);
    EXPECT_TRUE(notes.Lines.empty());
    EXPECT_TRUE(queued.Lines.empty());
}

TEST_F(Tracks, TrackTimeIsReadableAndMovingItSkipsWhatLiesBetween) {
    auto idle = state->SetAnimation(0, "idle", true);
    Run(0.1);
    notes.Take();
    idle->SetTrackTime(20.5f);
    EXPECT_FLOAT_EQ(idle->TrackTime(), 20.5f);
    // Runs from 20.5 to 21.1 and crosses one pass end, at 21. The twenty passes jumped over raise
    // no completions, and the blink of the new pass is not reached by 0.1 s.
    Run(0.6);
    EXPECT_EQ(notes.Take(), (Lines{"event:idle:step", "complete:idle"}));
    EXPECT_NEAR(idle->TrackTime(), 21.1f, 1e-4);
    EXPECT_NEAR(idle->AnimationTime(), 0.1f, 1e-4);
}

TEST_F(Tracks, OneLongUpdateRunsThroughEveryQueuedEntryInOrder) {
    state->SetAnimation(0, "walk", false);
    for (int i = 0; i < 3; ++i) state->AddAnimation(0, "blip", false, 0);
    // A single update has to carry its remaining time from entry to entry. The walk and the first
    // two blips use 0.6 s, which leaves 0.4 s for the last blip; with nothing queued behind it, it
    // completes but does not end.
    state->Update(1.0);
    state->DeliverEvents();
    EXPECT_EQ(notes.Take(),
              (Lines{"start:walk", "complete:walk", "end:walk", "start:blip", "complete:blip", "end:blip",
                     "start:blip", "complete:blip", "end:blip", "start:blip", "complete:blip"}));
    EXPECT_NEAR(state->GetCurrent(0)->TrackTime(), 0.4f, 1e-5) << "the last one keeps what the update left";
}

/// Plays the host pattern: when the queued idle completes, the next zone animation is set.
struct Cycler {
    AnimationState* state;
    int runs = 0;
    void Next(TrackEntry&) {
        ++runs;
        state->SetAnimation(0, "wave", false);
        // The handler sits on this one idle entry, not on the state, so every round must add it
        // again to the entry it has just queued.
        state->AddAnimation(0, "idle", false, 0)->Complete().Add(this, &Cycler::Next);
    }
    void Fail(TrackEntry&) { throw std::runtime_error("handler failed"); }
};

TEST_F(Tracks, HandlersMayChangeTracksAndAFailingHandlerDoesNotStopTheOthers) {
    Cycler cycler{state.get()};
    // Entry handlers run before those of the state, so Next has already changed the track when
    // Fail throws for the same completion.
    state->SetAnimation(0, "blip", false)->Complete().Add(&cycler, &Cycler::Next);
    state->Complete().Add(&cycler, &Cycler::Fail);
    state->Update(0.1);
    state->DeliverEvents();
    // The handler's changes are delivered in the same call: the blip ends and the wave starts.
    EXPECT_EQ(notes.Take(), (Lines{"start:blip", "complete:blip", "end:blip", "start:wave"}));
    EXPECT_EQ(cycler.runs, 1);
    // Only the blip has completed so far, so exactly one failure is reported.
    ASSERT_EQ(context.Exceptions().Entries().size(), 1u);
    EXPECT_NE(context.Exceptions().Entries()[0].find("handler failed"), std::string::npos);
    Run(1.5);
    EXPECT_EQ(cycler.runs, 2) << "wave 0.5 s, then idle 1 s completes";
}

TEST_F(Tracks, UnknownAnimationsAndNegativeTracksAreRefusedWithTheirNames) {
    // Caught by hand because the message is compared too: it has to name both the animation and
    // the skeleton.
    try {
        state->SetAnimation(0, "run", true);
        FAIL();
    } catch (const AnimationError& e) {
        EXPECT_EQ(e.Message(), "Animation not found: 'run' in skeleton 'Cub'");
    }
    EXPECT_THROW(state->AddAnimation(0, "run", true, 0), AnimationError);
    EXPECT_THROW(state->SetAnimation(-1, "idle", true), AnimationError);
    // The refused calls must leave the track untouched. Reading a negative track, unlike setting
    // one, gives null and does not throw.
    EXPECT_EQ(state->GetCurrent(0), nullptr);
    EXPECT_EQ(state->GetCurrent(-1), nullptr);
}

}  // namespace
}  // namespace platform::anim::testing

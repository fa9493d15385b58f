// The hotspot attractors on the virtual clock, each built by its scene part beside a real hotspot and
// driven by the avatar walking in and out of the hotspot's zone: every class through its cycle (the idle
// at set-up, the attract animations back to back, leaving mid-animation, re-entering while busy, the
// index carried over, a triggered hotspot's idle); then the variants (mirrored and companion skeletons,
// the pigeons' emptied tracks, the parrots' three cycles, the walrus in its crack, the jaguar's three
// cases), the delayed family with its stop flag and ducking, scene data that is missing, the tables'
// invariants and the asset contract of the shipped manifests. Durations come from the manifests.

#include "world/hotspot_attractors.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/content/asset_catalog.h"
#include "platform/media/audio_source.h"
#include "platform/scene/transform.h"
#include "scenes/attractor_parts.h"
#include "scenes/shell_sounds.h"
#include "shell/audio_manager.h"
#include "state/progress/hotspot_data.h"
#include "state/progress/location_data.h"
#include "tests/support/test_bench.h"
#include "world/family_registry.h"
#include "world/location_manager.h"
#include "world/testing/bodies.h"

namespace Ostrevan {
namespace {

using platform::anim::SkeletonRenderer;
using platform::anim::TrackEntry;
using platform::scene::Component;
using platform::scene::GameObject;
using platform::scene::Vector3;
using testing_support::NowMs;

// The hotspot is built at the origin, so InZone stands right on it, while Away is 40 units off
// along x, where the tests expect the attractor to idle.
constexpr Vector3 Away{40, 0, 0};
constexpr Vector3 InZone{0, 0, 0};
constexpr Hotspot TheHotspot = Hotspot::Literacy;
/// The hotspot's voice-over, which opens and closes the director's pause signal.
constexpr std::string_view VoiceOver = "HotspotLiteracy";
// Named sounds are looked up by these names, and the lookup's result is used without a null check.
// A row that ducks or plays another named sound needs that name added here.
constexpr std::string_view SceneSounds[] = {"Music", VoiceOver, "HowlerMonkey", "TolvaLaugh", "Footsteps"};

// Adding 0.5 before the cast rounds to the nearest millisecond instead of cutting: 1.2346 s gives
// 1235.1 and so 1235, where a plain cast would give 1234. This holds for durations of zero or
// more.
std::int64_t SecondsMs(double seconds) {
    return static_cast<std::int64_t>(seconds * 1000 + 0.5);
}

// Keeps what follows the last colon, so "Ostrevan::City::Car" gives "Car". A name without a colon
// comes back whole, because npos + 1 wraps to 0.
std::string Short(std::string_view className) {
    return std::string(className.substr(className.rfind(':') + 1));
}

// A function that returns a value cannot use the ASSERT macros, so an unknown name records a
// failure and hands back the first row. The test then runs on and fails without dereferencing
// null.
const AttractorRow& TableRow(std::string_view className) {
    const AttractorRow* row = HotspotAttractor::FindRow(className);
    if (!row) ADD_FAILURE() << "no row " << className;
    return row ? *row : HotspotAttractor::Rows().front();
}

// Both loops bind by reference so that the pointers lead into the tables themselves.
// EveryAttractor's set-up compares addresses with the attached row, and a pointer to a copy would
// fail there.
std::vector<const AttractorRow*> AllRows() {
    std::vector<const AttractorRow*> out;
    for (const AttractorRow& row : HotspotAttractor::Rows()) out.push_back(&row);
    for (const AttractorRow& row : DelayedHotspotAttractor::Rows()) out.push_back(&row);
    return out;
}

class AttractorTest : public testing_support::BenchTest {
protected:
    void SetUp() override {
        // One physics step a frame, so each move of the avatar is seen at the next frame.
        bench.Loop().SetFrameLength(platform::core::MainLoop::FixedStep);
        // The catalog is filled before a scene is built, since the durations the tests wait for
        // are looked up in what it loads.
        platform::content::AssetCatalog::Current().LoadFolder(testing_support::SourceRoot() / "assets");
    }

    /// The least scene an attractor lives in: the avatar away, a director, the scene's sounds, and the
    /// attractor of `className` beside its hotspot at the origin. `beforeSetUp` sees the built objects
    /// before any hook runs, as scene data would.
    void BuildScene(std::string_view className,
                    const std::function<void(GameObject&)>& beforeSetUp = nullptr) {
        avatar = &world_testing::MakeBareAvatar(Away);
        director = &GameObject::Create("LocationManager").AddComponent<LocationManager>();
        // Created inactive, filled, then activated, so that the manager's sounds are in place
        // before its hooks run.
        GameObject& sounds = GameObject::Create("AudioManager", nullptr, false);
        Scenes::FillShellSounds(sounds.AddComponent<AudioManager>(), SceneSounds);
        sounds.SetActive(true);
        GameObject& group = GameObject::Create("Hotspots", nullptr, false);
        // The group is still inactive here, which is what lets beforeSetUp rename children or
        // replace lists before Awake reads them.
        controller = &Scenes::MakeAttractedHotspot(group, TheHotspot, {0, 0, 0}, className);
        // The hotspot is a child of the attractor's object, so that object is reached through the
        // controller's parent.
        attractorObject = &controller->GetTransform().Parent()->GetGameObject();
        if (beforeSetUp) beforeSetUp(*attractorObject);
        group.SetActive(true);
        attractor = attractorObject->GetComponent<HotspotAttractor>();
        bench.RunFrames(1);
        // The hotspot is handed the fixture's own progress. Tests that change it later through
        // Data() rely on the hotspot reading that same object.
        controller->Init(progress, 0);
        bench.RunFrames(1);
    }
    const AttractorRow& Row() const { return attractor->Row(); }
    /// A new run for a table's next case.
    void NewCase() {
        // The order matters: the restart drops the old scene, fresh progress keeps a triggered
        // hotspot from leaking into the next case, and the set-up then puts frame length and
        // catalog back. The call names AttractorTest::SetUp so that a derived fixture's override,
        // which would build a scene of its own, does not run. The object pointers are stale until
        // the next BuildScene.
        bench.Restart();
        progress = LocationData(Location::Rainforest);
        AttractorTest::SetUp();
    }

    // An empty Child in the row means the skeleton sits on the attractor's own object. Otherwise
    // the named child must exist, since the result of Find is dereferenced at once; the broken
    // scenes therefore do not come through here.
    SkeletonRenderer* Skeleton(std::size_t index) const {
        const AttractorSkeleton& wanted = Row().Skeletons[index];
        GameObject* object = attractorObject;
        if (!wanted.Child.empty())
            object = &attractorObject->GetTransform().Find(wanted.Child)->GetGameObject();
        return object->GetComponent<SkeletonRenderer>();
    }
    /// The skeleton that plays the cycle (the last one: after the companion, or the mirror's second).
    std::size_t Main() const { return Row().Skeletons.size() - 1; }
    // Tests keep the returned pointer to tell a running entry from a new one with the same
    // animation. Holding it keeps the old entry alive, so a later entry cannot reuse its address
    // and pass for it.
    std::shared_ptr<TrackEntry> Entry(std::size_t skeleton, int track) const {
        return Skeleton(skeleton)->GetAnimationState().GetCurrent(track);
    }
    /// What a track plays: "{animation} looping|once", "empty", "none".
    std::string Track(std::size_t skeleton, int track = 0) const {
        // No entry at all and an entry that plays the empty animation are told apart, as "none"
        // and "empty".
        const auto entry = Entry(skeleton, track);
        if (!entry) return "none";
        if (entry->IsEmptyAnimation()) return "empty";
        return entry->AnimationName() + (entry->Loop() ? " looping" : " once");
    }
    static std::string Once(std::string_view name) { return std::string(name) + " once"; }
    static std::string Looping(std::string_view name) { return std::string(name) + " looping"; }
    static std::string Played(std::string_view name, bool loop) { return loop ? Looping(name) : Once(name); }

    std::int64_t AnimationMs(std::size_t skeleton, std::string_view name) const {
        // A name the skeleton lacks records a failure and counts as 0 ms, so the caller goes on
        // with a wrong time instead of crashing.
        const auto* animation = Skeleton(skeleton)->Data().FindAnimation(name);
        EXPECT_NE(animation, nullptr) << name;
        return animation ? SecondsMs(animation->Duration()) : 0;
    }
    /// How long one attract step lasts: with its follow-up, or until the first mirrored skeleton ends.
    std::int64_t StepMs(std::string_view name) const {
        // The main animation is the base; a follow-up adds to it and a mirror can shorten it. With
        // 1000 ms and a follow-up of 400 ms the step is 1400 ms; with mirrored lengths of 1000 and
        // 1200 ms it is 1000 ms.
        std::int64_t ms = AnimationMs(Main(), name);
        if (!Row().FollowUp.empty()) ms += AnimationMs(Main(), Row().FollowUp);
        if (Row().Second == SecondSkeleton::Mirror) ms = std::min(ms, AnimationMs(0, name));
        return ms;
    }
    /// The main skeleton's attract animation as the track shows it `elapsedMs` into the step.
    std::string Attracting(std::string_view name, std::int64_t elapsedMs = 0) const {
        // The follow-up takes over exactly when the first animation ends: with an 800 ms
        // animation, 799 still expects the first name and 800 the follow-up. The follow-up is
        // expected to play once, even where the row's attract animations loop.
        if (!Row().FollowUp.empty() && elapsedMs >= AnimationMs(Main(), name)) return Once(Row().FollowUp);
        return Played(name, Row().AttractLoops);
    }
    /// The errors the attractor and its scene part logged (the bare avatar logs its own).
    std::vector<std::string> AttractorErrors() const {
        std::vector<std::string> out;
        // Errors are picked by how they begin: a qualified class name or the scene part's function
        // name.
        for (const std::string& error : Errors())
            if (error.starts_with("Ostrevan::") || error.starts_with("MakeAttractedHotspot"))
                out.push_back(error);
        return out;
    }
    // Looks at a cycle's first idle, which is the one on the cycle's own track. Further idles of
    // the same cycle belong to the tracks after it.
    std::string Idling(std::size_t cycle = 0) const {
        return Played(Row().Cycles[cycle].Idle[0], Row().IdleLoops);
    }

    void MoveAvatar(Vector3 to) {
        // The position takes effect through the one frame run after it. That frame also moves the
        // clock, so tests read NowMs() after the move and not before.
        avatar->GetTransform().SetPosition(to);
        bench.RunFrames(1);
    }
    /// Walks into the zone and waits for the attract cycle to start (after the voice-over for the
    /// delayed family); the time it started.
    std::int64_t WalkIn() {
        MoveAvatar(InZone);
        // The 5000 ms limit has to cover the voice-over as well, because the delayed family starts
        // only after it. Running out of time records a failure, and the current time is still
        // returned.
        EXPECT_TRUE(bench.RunUntil([this] { return attractor->IsAnimating(); }, 5000));
        return NowMs();
    }
    /// Runs to `ms` on the clock.
    void RunTo(std::int64_t ms) { bench.RunMs(ms - NowMs()); }
    // This is the record inside the progress given to Init, so setting it triggered after
    // BuildScene reaches the running hotspot.
    HotspotData& Data() { return *progress.Hotspots.GetHotspotData(TheHotspot); }

    static platform::media::AudioSource* NamedSource(std::string_view name) {
        // The underscore makes the whole last part of the object's name match: "_Music" does not
        // fit a source ending in "OtherMusic". The first match wins, and no match gives null.
        const std::string suffix = "_" + std::string(name);
        for (auto* source : AudioManager::Instance()
                                ->GetGameObject()
                                .GetComponentsInChildren<platform::media::AudioSource>())
            if (source->GetGameObject().Name().ends_with(suffix)) return source;
        return nullptr;
    }
    platform::media::AudioSource* SoundSource(const AttractorSound& sound) const {
        // Any kind other than Named is taken as a child of the attractor, found by its name.
        // Callers therefore ask only for sounds the row really has.
        if (sound.Source == AttractorSound::Kind::Named) return NamedSource(sound.Name);
        return attractorObject->GetTransform()
            .Find(sound.Name)
            ->GetGameObject()
            .GetComponent<platform::media::AudioSource>();
    }

    // The same Rainforest progress serves attractors of all locations; a row's own location plays
    // no part in building its scene here.
    LocationData progress{Location::Rainforest};
    // These pointers do not own anything: the objects belong to the scene and are set anew by each
    // BuildScene.
    GameObject* avatar = nullptr;
    LocationManager* director = nullptr;
    HotspotController* controller = nullptr;
    GameObject* attractorObject = nullptr;
    HotspotAttractor* attractor = nullptr;
};

// ---- every attractor through its cycle ----

class EveryAttractor : public AttractorTest, public ::testing::WithParamInterface<const AttractorRow*> {
protected:
    void SetUp() override {
        AttractorTest::SetUp();
        BuildScene(GetParam()->ClassName);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // attractor and its row without checking.
        ASSERT_NE(attractor, nullptr);
        // Compares addresses, not contents: an equal-looking row of another class would not do.
        ASSERT_EQ(&Row(), GetParam()) << "the class attaches its own row";
    }
};

std::string RowName(const ::testing::TestParamInfo<const AttractorRow*>& info) {
    // The last part of the class name becomes the test's suffix. GoogleTest needs these to be
    // unique within a suite, so two classes with the same short name in different locations would
    // clash.
    return Short(info.param->ClassName);
}

TEST_P(EveryAttractor, IdlesAtSetUpOnEverySkeletonAndTrack) {
    // The streamed front() is evaluated only when the expectation fails, and the list then has at
    // least one error.
    EXPECT_TRUE(AttractorErrors().empty()) << AttractorErrors().front();
    for (std::size_t s = 0; s < Row().Skeletons.size(); ++s)
        for (const AttractCycle& cycle : Row().Cycles)
            for (std::size_t k = 0; k < cycle.Idle.size(); ++k) {
                // A cycle's idles fill consecutive tracks from its own: a cycle on track 2 with
                // two idles covers tracks 2 and 3. Both skeletons of a pair are expected to show
                // the same idles.
                EXPECT_EQ(Track(s, cycle.Track + static_cast<int>(k)), Played(cycle.Idle[k], Row().IdleLoops))
                    << Row().Skeletons[s].Field;
            }
    EXPECT_FALSE(attractor->IsAnimating());
}

TEST_P(EveryAttractor, PlaysTheListBackToBackInTheZoneAndFinishesTheRunningOneAfterLeaving) {
    // Only the first cycle is followed here; rows with more cycles have their own test among the
    // variants.
    const std::vector<std::string> list(Row().Cycles[0].Attract.begin(), Row().Cycles[0].Attract.end());
    std::int64_t started = WalkIn();
    EXPECT_EQ(Track(Main()), Attracting(list[0]));

    // Two full turns of the list, each name following the one before at its very end.
    for (std::size_t i = 1; i <= 2 * list.size(); ++i) {
        // With three names, i runs from 1 to 6 and expects names 1, 2, 0, 1, 2, 0, each following
        // the one before it. A list of one name expects that name to restart twice.
        const std::string& previous = list[(i - 1) % list.size()];
        const auto running = Entry(Main(), 0);
        // Looks 20 ms before the end, when the step must still be running. A follow-up replaces
        // the entry in the middle of a step, so the check that the entry is the same is left to
        // rows without one.
        RunTo(started + StepMs(previous) - 20);
        if (Row().FollowUp.empty()) {
            EXPECT_EQ(Entry(Main(), 0), running) << "the running one is never cut";
        }
        EXPECT_TRUE(attractor->IsAnimating());
        RunTo(started + StepMs(previous));
        SCOPED_TRACE(i);
        EXPECT_EQ(Track(Main()), Attracting(list[i % list.size()]));
        // The same name may follow itself, so the name alone proves nothing. A track time of at
        // most about 20 ms shows that the entry has just begun.
        EXPECT_LE(Entry(Main(), 0)->TrackTime(), 0.021f) << "a new entry, from its start";
        // The start is read from the clock again each time, because a change lands on a frame and
        // not on the exact millisecond. Adding up computed lengths would let the rounding pile up
        // over the two turns.
        started = NowMs();
    }

    // Leaving half-way through: the animation plays to its end, then the idle.
    const std::string& last = list[(2 * list.size()) % list.size()];
    RunTo(started + StepMs(last) / 2);
    MoveAvatar(Away);
    // The elapsed time is passed because half of a step with a follow-up may already lie past its
    // first animation.
    EXPECT_EQ(Track(Main()), Attracting(last, NowMs() - started));
    EXPECT_TRUE(attractor->IsAnimating());
    RunTo(started + StepMs(last) - 20);
    EXPECT_EQ(Track(Main()), Attracting(last, NowMs() - started));
    RunTo(started + StepMs(last));
    EXPECT_EQ(Track(Main()), Idling());
    EXPECT_FALSE(attractor->IsAnimating());
    // The index names the next animation to play, wrapped to the list. Two turns plus the one just
    // finished make 7 starts for three names, and 7 % 3 = 1; a single name gives 3 % 1 = 0.
    EXPECT_EQ(attractor->AnimationIndex(), static_cast<int>((2 * list.size() + 1) % list.size()));
}

TEST_P(EveryAttractor, ReEnteringWhileBusyChangesNothingAndTheIndexCarriesOverVisits) {
    const std::vector<std::string> list(Row().Cycles[0].Attract.begin(), Row().Cycles[0].Attract.end());
    const std::int64_t started = WalkIn();
    const auto running = Entry(Main(), 0);
    // A quarter of the step leaves room for the three moves, each of which costs a frame, before
    // the animation ends.
    RunTo(started + StepMs(list[0]) / 4);
    MoveAvatar(Away);
    MoveAvatar(InZone);
    EXPECT_EQ(Entry(Main(), 0), running) << "neither restarted nor replaced";
    MoveAvatar(Away);
    RunTo(started + StepMs(list[0]));
    EXPECT_EQ(Track(Main()), Idling());

    // Later in the same scene, the next name of the list follows on.
    bench.RunMs(6000);
    WalkIn();
    // The remainder makes a list of one name expect that name again, as 1 % 1 = 0.
    EXPECT_EQ(Track(Main()), Attracting(list[1 % list.size()]));
}

TEST_P(EveryAttractor, InTheZoneOfATriggeredHotspotItIdles) {
    // Set before the avatar walks in, so the zone is entered with the hotspot already triggered.
    // The wait that follows gives a wrongly started cycle time to show.
    Data().SetIsTriggered(true);
    MoveAvatar(InZone);
    bench.RunMs(3000);
    EXPECT_FALSE(attractor->IsAnimating());
    // A row without a triggered idle keeps its normal one; a row with one plays it once, and after
    // 3000 ms its entry must still be on the track.
    if (Row().TriggeredIdle.empty()) {
        EXPECT_EQ(Track(Main()), Idling());
    } else {
        EXPECT_EQ(Track(Main()), Once(Row().TriggeredIdle));
    }
}

INSTANTIATE_TEST_SUITE_P(Attractors, EveryAttractor, ::testing::ValuesIn(AllRows()), RowName);

// ---- the variants ----

class AttractorVariant : public AttractorTest {};

TEST_F(AttractorVariant, MirroredSkeletonsRestartTogetherAtTheFirstCompletionOfEither) {
    for (std::string_view className : {"Ostrevan::Arctic::Igloo", "Ostrevan::City::Car"}) {
        SCOPED_TRACE(std::string(className));
        NewCase();
        BuildScene(className);
        // Skeletons 0 and 1 are the mirrored pair here, and both are expected to start in the same
        // frame.
        const std::int64_t started = WalkIn();
        EXPECT_EQ(Track(0), Once("buildEvent"));
        EXPECT_EQ(Track(1), Once("buildEvent"));
        // The shorter length sets the pace of the pair. With 1000 and 1200 ms both restart at
        // 1000, so the longer one loses its last 200 ms.
        const std::int64_t first = std::min(AnimationMs(0, "buildEvent"), AnimationMs(1, "buildEvent"));
        // With equal lengths both would end together, and the test could not tell a restart at the
        // first completion from one at the last.
        ASSERT_NE(AnimationMs(0, "buildEvent"), AnimationMs(1, "buildEvent"))
            << "the fixture needs two lengths";
        RunTo(started + first);
        for (std::size_t s = 0; s < 2; ++s) {
            EXPECT_EQ(Track(s), Once("buildEvent"));
            EXPECT_LE(Entry(s, 0)->TrackTime(), 0.021f) << "both restarted, the longer one before its end";
        }
        // The avatar leaves just after the restart, so the second pass still runs to its common
        // end at twice the shorter length before both idle.
        MoveAvatar(Away);
        RunTo(started + 2 * first);
        EXPECT_EQ(Track(0), Looping("buildIdle"));
        EXPECT_EQ(Track(1), Looping("buildIdle"));
    }
}

TEST_F(AttractorVariant, ACompanionReactsOnceThenIdlesWhileTheMainSkeletonCarriesTheCycle) {
    for (std::string_view className : {"Ostrevan::Rainforest::Sloth", "Ostrevan::Rainforest::BigFlowers",
                                       "Ostrevan::Rainforest::TolvaTapir"}) {
        SCOPED_TRACE(std::string(className));
        NewCase();
        BuildScene(className);
        // Skeleton 0 is the companion and skeleton 1 the main one throughout this test.
        const AttractorRow& row = TableRow(className);
        const std::string_view idle = row.Cycles[0].Idle[0];
        const std::int64_t started = WalkIn();
        EXPECT_EQ(Track(0), Once(row.CompanionReaction));
        EXPECT_EQ(Track(1), Once(row.Cycles[0].Attract[0]));
        const std::int64_t reaction = AnimationMs(0, row.CompanionReaction);
        const std::int64_t step = AnimationMs(1, row.Cycles[0].Attract[0]);
        // If the reaction were the longer one, the main skeleton's completion would replay it
        // before its queued idle could be seen.
        ASSERT_LT(reaction, step) << "the fixture needs the reaction to end first";
        RunTo(started + reaction);
        EXPECT_EQ(Track(0), Looping(idle)) << "the queued idle follows the reaction";
        EXPECT_EQ(Track(1), Once(row.Cycles[0].Attract[0]));
        RunTo(started + step);
        // The companion's own completion starts nothing new. Both skeletons move on together when
        // the main animation ends, whatever the companion is doing then.
        EXPECT_EQ(Track(0), Once(row.CompanionReaction)) << "the main skeleton's completion starts both";
        EXPECT_EQ(Track(1), Once(row.Cycles[0].Attract[1 % row.Cycles[0].Attract.size()]));
    }
}

TEST_F(AttractorVariant, PigeonsEmptyTheOtherTracksForTheHandshakeAndGetTheirIdlesBackOutside) {
    BuildScene("Ostrevan::City::Pigeons");
    const std::int64_t started = WalkIn();
    EXPECT_EQ(Track(0, 0), Once("buildHandshake"));
    const std::int64_t handshake = AnimationMs(0, "buildHandshake");
    // Looked at half-way, by when the other tracks hold no entry at all; that is why "none" is
    // expected and not "empty".
    RunTo(started + handshake / 2);
    EXPECT_EQ(Track(0, 1), "none");
    EXPECT_EQ(Track(0, 2), "none");
    RunTo(started + handshake);
    EXPECT_EQ(Track(0, 0), Once("buildHandshake")) << "still in the zone: the handshake again";
    EXPECT_EQ(Track(0, 1), "none");
    // The second handshake is already running, so the idles come back at its end, after two
    // lengths, and on all three tracks at once.
    MoveAvatar(Away);
    RunTo(started + 2 * handshake);
    EXPECT_EQ(Track(0, 0), Looping("buildP1Idle"));
    EXPECT_EQ(Track(0, 1), Looping("buildP2Idle"));
    EXPECT_EQ(Track(0, 2), Looping("buildP3Idle"));
}

TEST_F(AttractorVariant, TheThreeParrotsCycleIndependently) {
    BuildScene("Ostrevan::Rainforest::Parrots");
    const AttractorRow& row = Row();
    const std::int64_t started = WalkIn();
    std::vector<std::shared_ptr<TrackEntry>> running;
    // Each bird has a cycle with its own track, index and busy state; the entries are kept to show
    // later which birds were left alone.
    for (std::size_t bird = 0; bird < 3; ++bird) {
        EXPECT_EQ(Track(0, row.Cycles[bird].Track), Once(row.Cycles[bird].Attract[0]));
        EXPECT_TRUE(attractor->IsAnimating(bird));
        running.push_back(Entry(0, row.Cycles[bird].Track));
    }
    // The red bird's first animation is the shortest: only its track moves on.
    const std::int64_t red = AnimationMs(0, row.Cycles[1].Attract[0]);
    // The two checks make sure red ends first. Otherwise another bird might have moved on too, and
    // the unchanged entries below would prove nothing.
    ASSERT_LT(red, AnimationMs(0, row.Cycles[0].Attract[0]));
    ASSERT_LT(red, AnimationMs(0, row.Cycles[2].Attract[0]));
    RunTo(started + red);
    EXPECT_EQ(Track(0, 1), Once(row.Cycles[1].Attract[1]));
    EXPECT_EQ(Entry(0, 0), running[0]);
    EXPECT_EQ(Entry(0, 2), running[2]);
    // The index points at the next name: red has started two animations and stands at 2, while
    // blue has started one and stands at 1.
    EXPECT_EQ(attractor->AnimationIndex(1), 2);
    EXPECT_EQ(attractor->AnimationIndex(0), 1);

    // Outside, each bird goes to its idle at its own completion.
    MoveAvatar(Away);
    const std::int64_t blue = AnimationMs(0, row.Cycles[0].Attract[0]);
    // Blue is the first to finish after the avatar left. The checks here rely on pink's first and
    // red's second animation lasting beyond that moment.
    RunTo(started + blue);
    EXPECT_EQ(Track(0, 0), Looping("buildIdleBlue"));
    EXPECT_EQ(Track(0, 2), Once(row.Cycles[2].Attract[0])) << "the pink bird's animation runs on";
    EXPECT_EQ(Track(0, 1), Once(row.Cycles[1].Attract[1]));
    bench.RunMs(3000);
    EXPECT_EQ(Track(0, 1), Looping("buildIdleRed"));
    EXPECT_EQ(Track(0, 2), Looping("buildIdlePink"));
}

TEST_F(AttractorVariant, TheWalrusRestsAfterPoppingInAndLoopsPoppingOutInTheZone) {
    BuildScene("Ostrevan::Arctic::WalrusCrack");
    // The idle is a single pop-in. Holding its entry shows that it is not set again after it has
    // played out, though the same name would still be on the track.
    const auto popIn = Entry(0, 0);
    EXPECT_EQ(Track(0), Once("buildPopUpIn"));
    bench.RunMs(3000);
    EXPECT_EQ(Entry(0, 0), popIn) << "it rests in the last pose, not set again";

    const std::int64_t started = WalkIn();
    EXPECT_EQ(Track(0), Looping("buildPopUpOut"));
    const auto firstPass = Entry(0, 0);
    const std::int64_t pass = AnimationMs(0, "buildPopUpOut");
    RunTo(started + pass);
    EXPECT_EQ(Track(0), Looping("buildPopUpOut"));
    // A looping entry would also carry on by itself, so only the change of entry shows that the
    // cycle set the animation again.
    EXPECT_NE(Entry(0, 0), firstPass) << "set anew at the end of the pass";
    MoveAvatar(Away);
    RunTo(started + 2 * pass);
    EXPECT_EQ(Track(0), Once("buildPopUpIn"));
}

TEST_F(AttractorVariant, TheJaguarRepeatsItsIdleOutInATriggeredZoneUntilTheAvatarHasGone) {
    BuildScene("Ostrevan::Rainforest::Jaguar");
    EXPECT_EQ(Track(0), Looping("buildIdleIn"));
    Data().SetIsTriggered(true);
    MoveAvatar(InZone);
    // Taken after the frame in which the zone was entered and the idle-out set, so the passes are
    // counted from that start.
    const std::int64_t entered = NowMs();
    EXPECT_EQ(Track(0), Once("buildIdleOut"));
    const std::int64_t out = AnimationMs(0, "buildIdleOut");
    for (int pass = 1; pass <= 3; ++pass) {
        const auto running = Entry(0, 0);
        // Each pass is due a whole number of lengths after entry: for 1000 ms at 1000, 2000 and
        // 3000. The entry from before must be gone each time.
        RunTo(entered + pass * out);
        EXPECT_EQ(Track(0), Once("buildIdleOut"));
        EXPECT_NE(Entry(0, 0), running) << "repeated at each completion";
        // Repeating the idle-out does not count as attracting, so the busy state stays clear
        // throughout.
        EXPECT_FALSE(attractor->IsAnimating());
    }
    // Leaving clears the mark; the next completion finds the avatar gone.
    RunTo(entered + 3 * out + out / 2);
    // Going away does not cut the running idle-out; its completion at four lengths is what brings
    // the idle-in back.
    MoveAvatar(Away);
    EXPECT_EQ(Track(0), Once("buildIdleOut"));
    RunTo(entered + 4 * out);
    EXPECT_EQ(Track(0), Looping("buildIdleIn"));
}

TEST_F(AttractorVariant, TheJaguarsListSetWithTheSceneReplacesItsPreset) {
    BuildScene("Ostrevan::Rainforest::Jaguar", [](GameObject& object) {
        // The list is set while the object is inactive. Set-up then has to keep it instead of
        // filling in the row's names.
        object.GetComponent<HotspotAttractor>()->AnimationNames = {"buildSneaky"};
    });
    const std::int64_t started = WalkIn();
    EXPECT_EQ(Track(0), Once("buildSneaky"));
    // With one name the next index wraps to 0, so the same animation is expected again.
    RunTo(started + AnimationMs(0, "buildSneaky"));
    EXPECT_EQ(Track(0), Once("buildSneaky"));
}

// ---- the delayed family ----

class DelayedAttractor : public AttractorTest, public ::testing::WithParamInterface<const AttractorRow*> {
protected:
    void SetUp() override {
        AttractorTest::SetUp();
        BuildScene(GetParam()->ClassName);
        // The delayed interface adds the stop flag, which the base pointer does not offer; a row
        // whose class is not of that family fails here.
        delayed = dynamic_cast<DelayedHotspotAttractor*>(attractor);
        ASSERT_NE(delayed, nullptr);
    }
    /// The volumes of the row's ducked sounds, in row order.
    std::vector<float> Volumes() const {
        std::vector<float> out;
        for (const AttractorSound& sound : Row().Ducked) out.push_back(SoundSource(sound)->Volume());
        return out;
    }
    // Built to the number of ducked sounds, so one comparison checks each of them and shows the
    // whole list when it fails.
    std::vector<float> All(float volume) const { return std::vector<float>(Row().Ducked.size(), volume); }
    bool AttractSoundPlaying() const { return SoundSource(Row().AttractSound)->IsPlaying(); }
    std::int64_t VoiceOverMs() const {
        // Measured from the catalog, so the expected wait follows the shipped sound's length.
        return SecondsMs(platform::content::AssetCatalog::Current().Sound(VoiceOver).Length);
    }

    DelayedHotspotAttractor* delayed = nullptr;
};

std::vector<const AttractorRow*> DelayedRows() {
    std::vector<const AttractorRow*> out;
    for (const AttractorRow& row : DelayedHotspotAttractor::Rows()) out.push_back(&row);
    return out;
}

TEST_P(DelayedAttractor, WaitsForTheVoiceOverDuckedThenAttractsWithItsSoundAtFullVolume) {
    MoveAvatar(InZone);
    const std::int64_t entered = NowMs();
    EXPECT_FALSE(attractor->IsAnimating());
    EXPECT_EQ(Track(Main()), Idling());
    // The stop flag is set while the voice-over plays and cleared when the delayed start comes.
    EXPECT_TRUE(delayed->IsCancelled());
    EXPECT_EQ(Volumes(), All(Row().DuckedVolume));
    RunTo(entered + VoiceOverMs() / 2);
    EXPECT_FALSE(attractor->IsAnimating());
    EXPECT_FALSE(AttractSoundPlaying());

    // Half the voice-over has passed by now, so this limit lets the start come as late as one and
    // a half lengths after entry; the next check narrows that to 40 ms.
    ASSERT_TRUE(bench.RunUntil([this] { return attractor->IsAnimating(); }, VoiceOverMs()));
    EXPECT_NEAR(NowMs() - entered, VoiceOverMs(), 40);
    EXPECT_FALSE(delayed->IsCancelled());
    EXPECT_EQ(Volumes(), All(1));
    EXPECT_EQ(Track(Main()), Once(Row().Cycles[0].Attract[0]));
    EXPECT_TRUE(AttractSoundPlaying());
}

TEST_P(DelayedAttractor, ACutsceneLetsTheRunningAnimationEndThenIdlesUntilTheNextDelayedStart) {
    const std::int64_t started = WalkIn();
    const std::string_view first = Row().Cycles[0].Attract[0];
    RunTo(started + StepMs(first) / 2);
    // Raised by hand to stand for a cutscene, half-way through a step so that both the ducking at
    // once and the later stop can be seen.
    LocationManager::OnCutsceneOpened();
    EXPECT_EQ(Volumes(), All(Row().DuckedVolume));
    EXPECT_TRUE(attractor->IsAnimating()) << "not cut";
    RunTo(started + StepMs(first));
    EXPECT_FALSE(attractor->IsAnimating());
    EXPECT_EQ(Track(Main()), Idling());

    LocationManager::OnCutsceneClosed();
    // Closing brings the volumes back but does not resume the cycle, which waits for the hotspot
    // to start it again.
    EXPECT_EQ(Volumes(), All(1));
    bench.RunMs(3000);
    EXPECT_FALSE(attractor->IsAnimating()) << "closing does not restart it";
    EXPECT_EQ(Track(Main()), Idling());

    // The hotspot's next delayed start, as the avatar walks out and in again.
    MoveAvatar(Away);
    WalkIn();
    // The cut-short visit still used up its name, so the list goes on with the second one, or with
    // the same one if it is alone.
    EXPECT_EQ(Track(Main()), Once(Row().Cycles[0].Attract[1 % Row().Cycles[0].Attract.size()]));
}

TEST_P(DelayedAttractor, TwoOpensAndOneCloseLeaveFullVolumeAndTheFlagClear) {
    LocationManager::OnCutsceneOpened();
    // Opens are not counted: the second changes nothing, and a single close undoes both.
    LocationManager::OnCutsceneOpened();
    EXPECT_EQ(Volumes(), All(Row().DuckedVolume));
    LocationManager::OnCutsceneClosed();
    EXPECT_EQ(Volumes(), All(1));
    EXPECT_FALSE(delayed->IsCancelled());
}

TEST_P(DelayedAttractor, PlayAnimationsAloneStartsNothing) {
    attractor->PlayAnimations();
    MoveAvatar(InZone);
    // Called once outside the zone and once during the voice-over wait; in the delayed family
    // neither call may start the cycle ahead of the delayed start.
    attractor->PlayAnimations();
    EXPECT_FALSE(attractor->IsAnimating());
    EXPECT_EQ(Track(Main()), Idling());
    EXPECT_FALSE(AttractSoundPlaying());
}

INSTANTIATE_TEST_SUITE_P(Delayed, DelayedAttractor, ::testing::ValuesIn(DelayedRows()), RowName);

// ---- scene data that is missing ----

class BrokenSceneData : public AttractorTest {};

TEST_F(BrokenSceneData, AMissingChildSkeletonOrAnimationLogsOnceAndLeavesTheAttractorIdle) {
    // The error holds the message without its common ending, which the loop adds before comparing.
    struct Case {
        const char* className;
        std::function<void(GameObject&)> breakIt;
        const char* error;
    };
    const std::vector<Case> cases{
        {"Ostrevan::Arctic::Kayak",
         [](GameObject& object) { object.GetTransform().Find("Kayak")->GetGameObject().SetName("Canoe"); },
         "Ostrevan::Arctic::Kayak.Awake() no child Kayak for kayak"},
        {"Ostrevan::Arctic::Kayak",
         [](GameObject& object) {
             // Renaming hides the real child, and the empty Kayak then takes its place. The child
             // is found this time, so the error has to come from the missing skeleton.
             object.GetTransform().Find("Kayak")->GetGameObject().SetName("Canoe");
             GameObject::Create("Kayak", &object);
         },
         "Ostrevan::Arctic::Kayak.Awake() no skeleton for kayak"},
        {"Ostrevan::Rainforest::Jaguar",
         [](GameObject& object) {
             // A name the jaguar's skeleton does not have. The case after it clears the list
             // instead, and that must be reported, not filled from the preset.
             object.GetComponent<HotspotAttractor>()->AnimationNames = {"buildPounce"};
         },
         "Ostrevan::Rainforest::Jaguar.Awake() no animation buildPounce on jaguar"},
        {"Ostrevan::Rainforest::Jaguar",
         [](GameObject& object) { object.GetComponent<HotspotAttractor>()->AnimationNames.clear(); },
         "Ostrevan::Rainforest::Jaguar.Awake() no attract animations on track 0"},
        {"Ostrevan::Rainforest::ChainsawGuy",
         [](GameObject& object) {
             // Renaming the child is enough to lose its sound, since it is looked up by name.
             object.GetTransform().Find("BackgroundAudio")->GetGameObject().SetName("Radio");
         },
         "Ostrevan::Rainforest::ChainsawGuy.Awake() no audio source BackgroundAudio"},
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.error);
        NewCase();
        BuildScene(broken.className, broken.breakIt);
        bench.RunFrames(1);
        // A fatal check, because the next line reads the first error and would run off an empty
        // list.
        ASSERT_EQ(AttractorErrors().size(), 1u);
        EXPECT_EQ(AttractorErrors()[0], std::string(broken.error) + ": the attractor stays idle");
        MoveAvatar(InZone);
        bench.RunMs(4000);  // past the voice-over: nothing starts
        // The cutscene signals and the walk out go through the attractor's other entry points, to
        // show that a broken one neither throws nor logs a second time.
        LocationManager::OnCutsceneOpened();
        LocationManager::OnCutsceneClosed();
        MoveAvatar(Away);
        bench.RunMs(4000);
        EXPECT_FALSE(attractor->IsAnimating());
        EXPECT_EQ(AttractorErrors().size(), 1u);
        EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
    }
}

// ---- the tables and the shipped manifests ----

TEST_F(AttractorTest, EveryRowsShapeAndColumnsAgreeAndTheLocationsHoldTheirCounts) {
    std::map<Location, int> perLocation;
    for (const AttractorRow* row : AllRows()) {
        SCOPED_TRACE(std::string(row->ClassName));
        ++perLocation[row->Location];
        // Kept inactive so that the attached class's hooks do not run; the object has no
        // skeletons, and only the class's type is of interest.
        auto& object = GameObject::Create("Attractor", nullptr, false);
        Component* attached = FamilyRegistry::AddComponent(object, row->ClassName);
        // Three things must agree: the class has the delayed interface, the row says it is
        // delayed, and the row has sounds to duck.
        EXPECT_EQ(dynamic_cast<IHotspotAnimationDelayed*>(attached) != nullptr, row->IsDelayed());
        EXPECT_EQ(row->IsDelayed(), !row->Ducked.empty());

        ASSERT_FALSE(row->Skeletons.empty());
        ASSERT_FALSE(row->Cycles.empty());
        // A second skeleton and its role come together, and a reaction is named for a companion
        // and for no other role.
        EXPECT_EQ(row->Skeletons.size() == 2, row->Second != SecondSkeleton::None);
        EXPECT_EQ(row->CompanionReaction.empty(), row->Second != SecondSkeleton::Companion);
        for (const AttractCycle& cycle : row->Cycles) {
            EXPECT_FALSE(cycle.Attract.empty());
            EXPECT_FALSE(cycle.Idle.empty());
        }
        // Cycles must be listed by rising track and leave room for each other's idles: after a
        // cycle on track 0 with three idles, the next starts at track 3 or later.
        for (std::size_t i = 1; i < row->Cycles.size(); ++i)
            EXPECT_GE(row->Cycles[i].Track,
                      row->Cycles[i - 1].Track + static_cast<int>(row->Cycles[i - 1].Idle.size()))
                << "cycles on tracks of their own";
    }
    // The four counts add up to 30 (10 + 3 + 9 + 8), so a new row needs its location's count and
    // both totals below changed.
    EXPECT_EQ(perLocation[Location::Arctic], 10);
    EXPECT_EQ(perLocation[Location::City], 3);
    EXPECT_EQ(perLocation[Location::GreatBarrierReef], 9);
    EXPECT_EQ(perLocation[Location::Rainforest], 8);
    EXPECT_EQ(AllRows().size(), 30u);
    EXPECT_EQ(HotspotAttractor::Classes().size() + DelayedHotspotAttractor::Classes().size(), 30u);
}

TEST(AttractorAssets, EverySkeletonInItsLocationsManifestHasEveryAnimationItsRowSets) {
    // Rainforest content ships under "Builtin"; the other locations use their own name followed by
    // "All".
    const auto manifest = [](Location location) {
        const std::string label =
            location == Location::Rainforest ? "Builtin" : fmt::format("{}All", location);
        return platform::content::Manifest::Load(testing_support::SourceRoot() / "assets" / label /
                                                 "manifest.json");
    };
    // Gives a pointer into the map, or null when the name is missing, so the map has to outlive
    // the use of what is found.
    const auto find = [](const auto& map, std::string_view name) {
        const auto found = map.find(name);
        return found == map.end() ? nullptr : &found->second;
    };
    for (const AttractorRow* row : AllRows()) {
        SCOPED_TRACE(std::string(row->ClassName));
        // Held in a local for the whole row, because the skeleton pointers below lead into it.
        const platform::content::Manifest shipped = manifest(row->Location);
        for (std::size_t s = 0; s < row->Skeletons.size(); ++s) {
            const auto* skeleton = find(shipped.Skeletons, row->Skeletons[s].Asset);
            ASSERT_NE(skeleton, nullptr) << row->Skeletons[s].Asset;
            // Asks per skeleton, as a companion needs other names than the main one.
            for (std::string_view name : HotspotAttractor::AnimationsOf(*row, s)) {
                const auto* animation = skeleton->FindAnimation(name);
                ASSERT_NE(animation, nullptr) << row->Skeletons[s].Asset << " " << name;
                // The cycle moves on at an animation's end, so a length of zero would leave no
                // step to play.
                EXPECT_GT(animation->Duration, 0);
            }
        }
        std::vector<AttractorSound> sounds(row->Ducked.begin(), row->Ducked.end());
        // Added even when the row has no attract sound; kinds other than the two below are passed
        // over.
        sounds.push_back(row->AttractSound);
        for (const AttractorSound& sound : sounds) {
            if (sound.Source == AttractorSound::Kind::ChildSource) {
                EXPECT_NE(find(shipped.Sounds, sound.Clip), nullptr) << sound.Clip;
            } else if (sound.Source == AttractorSound::Kind::Named) {
                // Named sounds are checked in the Rainforest manifest whatever the row's location
                // is, because they belong to the shared audio manager and not to the attractor's
                // scene.
                EXPECT_NE(find(manifest(Location::Rainforest).Sounds, sound.Name), nullptr) << sound.Name;
            }
        }
    }
}

TEST_F(AttractorTest, TheScenePartOfAClassThatIsNoAttractorLogsAndStillBuildsTheHotspot) {
    GameObject& group = GameObject::Create("Hotspots");
    HotspotController& hotspot =
        Scenes::MakeAttractedHotspot(group, TheHotspot, {3, 4, 0}, "Ostrevan::City::Police");
    // The object is built and named after the last part of the class name even though no attractor
    // gets attached.
    EXPECT_EQ(hotspot.GetTransform().Parent()->GetGameObject().Name(), "Police");
    EXPECT_EQ(hotspot.GetTransform().Parent()->GetGameObject().GetComponent<IHotspotAnimation>(), nullptr);
    // Compares the whole list, so the failed lookup must be reported exactly once and nothing else
    // may be logged.
    EXPECT_EQ(AttractorErrors(),
              std::vector<std::string>{"MakeAttractedHotspot() no attractor class Ostrevan::City::Police"});
}

}  // namespace
}  // namespace Ostrevan

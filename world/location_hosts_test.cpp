// The host characters on the virtual clock, every row of the table through one suite: the greeting with
// its 1500 ms wait and its cancellation, lines awaited, cancelled and failed, the zone cycle as the
// avatar walks in and out, the touch line and its stop on `CutsceneOpened`; then the rows' variants
// (the anteater's two zone animations and ant tracks, the octopus's early idle, the hotdog guy's second
// talking track, Polly without a zone cycle) and the asset contract of the shipped manifests. Durations
// and clip lengths come from the manifests.

#include "world/location_hosts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/asset_catalog.h"
#include "platform/media/audio_log.h"
#include "platform/media/audio_source.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "scenes/host_parts.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"
#include "shell/audio_manager.h"
#include "tests/support/test_bench.h"
#include "world/family_registry.h"
#include "world/location_manager.h"
#include "world/player1.h"

namespace Ostrevan {
namespace {

using platform::anim::WorldSkeleton;
using platform::core::CancellationTokenSource;
using platform::core::LogLevel;
using platform::core::Task;
using platform::scene::GameObject;
using platform::scene::Vector3;
using testing_support::NowMs;

// Gives the director's line a known length, so `LineMs` returns 2400 for it and half the line is
// 1200 ms.
constexpr const char* kLinesManifest =
    R"({"label": "HostLines", "sounds": {"Tunnel-01-MyNameIs": {"length": 2.4, "kind": "voice"}}})";
constexpr std::string_view TutorialLine = "Tunnel-01-MyNameIs";

/// Where the avatar stands: far away, in the zone but off the body, and on the body.
constexpr Vector3 Away{40, 0, 0};
// The avatar's collider has a radius of 0.25, so here its outer edge lies 0.25 inside the rim of
// the zone.
constexpr Vector3 InZone{Scenes::HostZoneRadius - 0.5f, 0, 0};
// This spot is inside the zone as well, so a move from `Away` to here enters both the zone and the
// body.
constexpr Vector3 OnBody{0.5f, 0, 0};

// A host keeps a reference to its row, so tests look up the table's own entry and not a copy. An
// unknown name marks the test as failed and returns the first row, because the function has to
// return some reference.
const HostRow& TableRow(std::string_view className) {
    for (const HostRow& row : HostCharacter::Rows())
        if (row.ClassName == className) return row;
    ADD_FAILURE() << "no row " << className;
    return HostCharacter::Rows().front();
}

// Rounds a length of zero or more to the nearest millisecond: 2.4 s gives 2400 and 0.0126 s gives
// 13.
std::int64_t SecondsMs(double seconds) {
    return static_cast<std::int64_t>(seconds * 1000 + 0.5);
}

// The fixture loads the assets but builds no scene by itself. The derived suites or the tests call
// `BuildScene` with the row they need, after this `SetUp` has filled the catalog.
class HostTest : public testing_support::BenchTest {
protected:
    void SetUp() override {
        // One physics step a frame, so each move of the avatar is seen at the next frame.
        bench.Loop().SetFrameLength(platform::core::MainLoop::FixedStep);
        auto& catalog = platform::content::AssetCatalog::Current();
        catalog.LoadFolder(testing_support::SourceRoot() / "assets");
        catalog.Add(platform::content::Manifest::Parse(kLinesManifest));
    }

    /// The least scene a host lives in: a director, the avatar away from the host, the scene's sounds
    /// (without the touch line when `withTouchLine` is false) and the host of `row` at the origin.
    void BuildScene(const HostRow& row, bool withTouchLine = true) {
        avatar = &GameObject::Create("Player1");
        avatar->GetTransform().SetPosition(Away);
        avatar->AddComponent<platform::physics::CircleCollider2D>().Radius = 0.25f;
        // Kinematic, so no force or gravity moves the avatar and it stays where `MoveAvatar` puts
        // it.
        avatar->AddComponent<platform::physics::Rigidbody2D>().BodyType =
            platform::physics::RigidbodyType2D::Kinematic;
        avatar->AddComponent<Player1>();

        director = &GameObject::Create("LocationManager").AddComponent<LocationManager>();
        static constexpr std::string_view withLine[] = {"Music", "HostKeepExploring", TutorialLine};
        static constexpr std::string_view withoutLine[] = {"Music", TutorialLine};
        // The service's lists are set before it wakes, as a scene's are.
        GameObject& sounds = GameObject::Create("AudioManager", nullptr, false);
        // Without the touch line in its lists the service cannot play it, which is how the failing
        // suite gets its error.
        if (withTouchLine)
            Scenes::FillShellSounds(sounds.AddComponent<AudioManager>(), withLine);
        else
            Scenes::FillShellSounds(sounds.AddComponent<AudioManager>(), withoutLine);
        sounds.SetActive(true);
        hostObject = &Scenes::MakeLocationHost(*director, row.ClassName, {0, 0, 0});
        host = hostObject->GetComponent<HostCharacter>();
        // A fatal failure during `SetUp` keeps gtest from running the test body, so the suites
        // that build their scene there can use `host` without checking it.
        ASSERT_NE(host, nullptr);
        // By the end of these frames `Start` has subscribed to the director and set the ambient
        // loops, which the tests rely on.
        bench.RunFrames(2);  // the host's first frame
    }

    /// What a track plays: "{animation} looping|once", "fading" while it mixes out to nothing, "none".
    std::string Track(int track) const {
        const auto entry = hostObject->GetComponent<WorldSkeleton>()->GetAnimationState().GetCurrent(track);
        if (!entry) return "none";
        // The empty animation stays current after the fade, so only `MixingFrom` tells a running
        // fade from a finished one.
        if (entry->IsEmptyAnimation()) return entry->MixingFrom() ? "fading" : "none";
        return entry->AnimationName() + (entry->Loop() ? " looping" : " once");
    }
    static std::string Once(std::string_view name) { return std::string(name) + " once"; }
    static std::string Looping(std::string_view name) { return std::string(name) + " looping"; }

    static std::int64_t AnimationMs(const HostRow& row, std::string_view name) {
        const auto* animation =
            platform::content::AssetCatalog::Current().Skeleton(row.SkeletonName).FindAnimation(name);
        // -1 stands for an animation the skeleton does not have.
        return animation ? SecondsMs(animation->Duration) : -1;
    }
    static std::int64_t LineMs(std::string_view name) {
        return SecondsMs(platform::content::AssetCatalog::Current().Sound(name).Length);
    }
    // Looks for a playing source whose object name ends in an underscore and the sound's name,
    // with something in front of it. A source that exists but has stopped does not count, so this
    // turns false as soon as a line is cut.
    static bool Speaking(std::string_view name) {
        const std::string suffix = "_" + std::string(name);
        for (const auto* source : AudioManager::Instance()
                                      ->GetGameObject()
                                      .GetComponentsInChildren<platform::media::AudioSource>()) {
            const std::string& object = source->GetGameObject().Name();
            if (object.size() > suffix.size() && object.ends_with(suffix) && source->IsPlaying()) return true;
        }
        return false;
    }
    // Counts the starts of a clip, so it also shows a line that has already ended, which
    // `Speaking` cannot.
    static std::size_t Plays(std::string_view clip) {
        return platform::media::AudioLog::Current().CountOf(clip);
    }

    // One frame is one physics step here, so the enter and exit callbacks of the move have run
    // when this returns. Two moves in a row are therefore seen as two separate contacts.
    void MoveAvatar(Vector3 to) {
        avatar->GetTransform().SetPosition(to);
        bench.RunFrames(1);
    }

    GameObject* avatar = nullptr;
    LocationManager* director = nullptr;
    GameObject* hostObject = nullptr;
    HostCharacter* host = nullptr;
};

// ---- every host ----

class EveryHost : public HostTest, public ::testing::WithParamInterface<HostRow> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        BuildScene(Row());
    }
    /// The table's own row (the host keeps a reference to it).
    const HostRow& Row() const { return TableRow(GetParam().ClassName); }
};

// Keeps what follows the last colon, so "Ostrevan::Arctic::Narwhal" becomes "Narwhal". gtest
// accepts no colons in a parameter's name, and the names within a suite have to differ.
std::string RowName(const ::testing::TestParamInfo<HostRow>& info) {
    std::string name(info.param.ClassName.substr(info.param.ClassName.rfind(':') + 1));
    return name;
}

// Follows one greeting from the wait to the end of the fade and touches the host in both halves.
// Neither touch may start a line, because the zone is off until `EndLine`.
TEST_P(EveryHost, TheGreetingWaitsThenSpeaksWithTheZoneOffAndEnablesItAtTheEnd) {
    const HostRow& row = Row();
    const std::int64_t start = NowMs();
    CancellationTokenSource intro;
    const Task<> greeting = host->PlayIntro(intro.Token());
    EXPECT_EQ(Track(0), Looping(row.Idle));
    EXPECT_EQ(Track(1), "none");

    bench.RunMs(HostCharacter::IntroDelayMs / 2);
    MoveAvatar(OnBody);  // a touch during the wait
    EXPECT_EQ(Plays(HostCharacter::TouchLine), 0u);
    EXPECT_FALSE(host->IsZoneEnabled());
    MoveAvatar(Away);

    // The moves above have used up some frames, so the rest of the wait is counted from `start`.
    // This stops at 1499 ms, and the next millisecond brings the line.
    bench.RunMs(start + HostCharacter::IntroDelayMs - NowMs() - 1);
    EXPECT_EQ(Plays(HostCharacter::TouchLine), 0u) << "not before 1500 ms";
    bench.RunMs(1);
    EXPECT_TRUE(Speaking(HostCharacter::TouchLine));
    EXPECT_EQ(Track(1), Looping(row.Talk));

    const std::int64_t line = LineMs(HostCharacter::TouchLine);
    bench.RunMs(line / 2);
    MoveAvatar(OnBody);  // a touch during the greeting
    EXPECT_EQ(Plays(HostCharacter::TouchLine), 1u);
    EXPECT_FALSE(greeting.IsCompleted());
    EXPECT_EQ(Track(1), Looping(row.Talk));
    // The avatar has to be out of the zone before the line ends. Otherwise `EndLine` would start
    // the zone cycle, and the body would not show the looping idle expected below.
    MoveAvatar(Away);

    ASSERT_TRUE(Await(greeting));
    EXPECT_TRUE(greeting.IsCompletedSuccessfully());
    // The greeting takes the wait plus the clip: a clip of 2.4 s would give 1500 + 2400 = 3900 ms.
    EXPECT_NEAR(NowMs() - start, HostCharacter::IntroDelayMs + line, 20);
    EXPECT_TRUE(host->IsZoneEnabled());
    EXPECT_EQ(Track(0), Looping(row.Idle));
    EXPECT_EQ(Track(1), "fading") << "the talking fades out over 0.2 s";
    bench.RunMs(100);
    EXPECT_EQ(Track(1), "fading");
    // The fade takes 200 ms, so it still runs at 100 ms and is over at 220 ms.
    bench.RunMs(120);
    EXPECT_EQ(Track(1), "none");
}

// The cancellation comes at 700 of 1500 ms. The 2000 ms that follow reach well past the moment the
// line would have started, so a line that was merely late would be counted too.
TEST_P(EveryHost, AGreetingCancelledDuringItsWaitSaysNothingAndStillEnablesTheZone) {
    CancellationTokenSource intro;
    const Task<> greeting = host->PlayIntro(intro.Token());
    bench.RunMs(700);
    intro.Cancel();
    // No frame runs between the cancellation and this check, so the greeting has to finish within
    // the call to `Cancel`.
    ASSERT_TRUE(greeting.IsCompleted()) << "it ends inside the cancellation";
    EXPECT_TRUE(greeting.IsCompletedSuccessfully()) << "a cancelled greeting completes normally";
    EXPECT_TRUE(host->IsZoneEnabled());
    bench.RunMs(2000);
    EXPECT_EQ(Plays(HostCharacter::TouchLine), 0u);
    EXPECT_EQ(Track(0), Looping(Row().Idle));
}

// Here the wait is over and the token reaches the sound through `PlayVO`. That method passes the
// cancellation on, and `PlayIntro` absorbs it, so the greeting still completes successfully.
TEST_P(EveryHost, AGreetingCancelledMidLineStopsTheSoundAndCompletesNormally) {
    CancellationTokenSource intro;
    const Task<> greeting = host->PlayIntro(intro.Token());
    bench.RunMs(HostCharacter::IntroDelayMs + LineMs(HostCharacter::TouchLine) / 2);
    ASSERT_TRUE(Speaking(HostCharacter::TouchLine));
    intro.Cancel();
    EXPECT_TRUE(greeting.IsCompletedSuccessfully());
    EXPECT_FALSE(Speaking(HostCharacter::TouchLine));
    EXPECT_EQ(Track(1), "fading");
    EXPECT_TRUE(host->IsZoneEnabled());
}

// Calls `PlayVO` directly, as the director does, and goes through its four endings: played,
// cancelled half-way, cancelled beforehand and failed. Unlike the greeting, it hands cancellation
// and failure on to the caller.
TEST_P(EveryHost, ALineTalksOverTheBodyUntilItsClipEndsAndPassesOnCancellationAndFailure) {
    const HostRow& row = Row();
    // The host is still disabled and shows nothing on track 0, so the idle is set first to give
    // the line a body that has to stay unchanged.
    host->PlayIdle();
    const std::int64_t line = LineMs(TutorialLine);

    // Awaited: the talking loops over the unchanged body for exactly the clip's length.
    const std::int64_t start = NowMs();
    const Task<> said = host->PlayVO(std::string(TutorialLine), {});
    EXPECT_EQ(Track(0), Looping(row.Idle));
    EXPECT_EQ(Track(1), Looping(row.Talk));
    if (!row.SecondTalk.empty()) {
        EXPECT_EQ(Track(2), Looping(row.SecondTalk));
    }
    bench.RunMs(line / 2);
    EXPECT_FALSE(said.IsCompleted());
    EXPECT_EQ(Track(1), Looping(row.Talk));
    ASSERT_TRUE(Await(said));
    EXPECT_TRUE(said.IsCompletedSuccessfully());
    EXPECT_NEAR(NowMs() - start, line, 20);
    EXPECT_EQ(Track(1), "fading");
    if (!row.SecondTalk.empty()) {
        EXPECT_EQ(Track(2), "none") << "the second talking track stops at once";
    }

    // Cancelled half-way: the sound stops and the caller sees the cancellation.
    bench.RunMs(500);
    // The 500 ms before this outlast the 200 ms fade, so the "fading" expected below comes from
    // this line and not from the one before.
    CancellationTokenSource cut;
    const Task<> cancelled = host->PlayVO(std::string(TutorialLine), cut.Token());
    bench.RunMs(line / 2);
    cut.Cancel();
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_FALSE(Speaking(TutorialLine));
    EXPECT_EQ(Track(1), "fading");

    // An already cancelled token: set and faded out again at once.
    const Task<> early = host->PlayVO(std::string(TutorialLine), cut.Token());
    EXPECT_TRUE(early.IsCanceled());
    EXPECT_FALSE(Speaking(TutorialLine));
    // Only the talking loop is ruled out. Whether a fade still shows after a line that was set and
    // ended in the same call is left open.
    EXPECT_NE(Track(1), Looping(row.Talk));

    // A sound the scene does not have: the caller sees the failure, the talking still stops.
    bench.RunMs(500);
    const Task<> failed = host->PlayVO("NoSuchLine", {});
    // The message has to name the sound, so that a report tells which line was at fault.
    EXPECT_NE(FailureOf(failed).find("NoSuchLine"), std::string::npos);
    EXPECT_NE(Track(1), Looping(row.Talk));
    EXPECT_FALSE(host->IsZoneEnabled()) << "a line of the director's leaves the zone alone";
}

// Touches the host before it is enabled, then after, then again during the line, and finally stops
// the line through the director's event.
TEST_P(EveryHost, ATouchSaysTheLineOnceAndCutsceneOpenedStopsItAndReenablesTheZone) {
    const HostRow& row = Row();
    MoveAvatar(OnBody);
    EXPECT_EQ(Plays(HostCharacter::TouchLine), 0u) << "no answer before the zone is enabled";
    MoveAvatar(Away);

    host->EnableZone(false);
    MoveAvatar(OnBody);
    EXPECT_TRUE(Speaking(HostCharacter::TouchLine));
    EXPECT_EQ(Track(1), Looping(row.Talk));
    // A host with a zone cycle idles its body for the line through `PlayIdle`, while one without
    // shows its touch idle.
    EXPECT_EQ(Track(0), Looping(row.HasZoneCycle() ? row.Idle : row.TouchIdle));
    // A host without a zone cycle keeps the zone on and blocks a second line with
    // `isTriggerPlaying`.
    EXPECT_EQ(host->IsZoneEnabled(), !row.HasZoneCycle()) << "the zone is off while a touch line plays";

    bench.RunMs(LineMs(HostCharacter::TouchLine) / 3);
    // Stepping off the body but staying in the zone makes the next move a new touch without a new
    // entry into the zone.
    MoveAvatar(InZone);
    MoveAvatar(OnBody);  // a second touch during the line
    EXPECT_EQ(Plays(HostCharacter::TouchLine), 1u);

    // No frame runs between the event and the checks, so the stop, the fade and the return of the
    // zone all have to happen within this call.
    LocationManager::OnCutsceneOpened();
    EXPECT_FALSE(Speaking(HostCharacter::TouchLine));
    EXPECT_EQ(Track(1), "fading");
    if (!row.SecondTalk.empty()) {
        EXPECT_EQ(Track(2), "none");
    }
    EXPECT_TRUE(host->IsZoneEnabled());
    if (row.HasZoneCycle()) {
        // The first name also shows that no zone animation had started earlier. For the anteater,
        // an earlier start would have moved the index to 1 and put the second name here.
        EXPECT_EQ(Track(0), Once(row.Zone()[0])) << "the avatar stands in the zone: the cycle starts at once";
    } else {
        EXPECT_EQ(Track(0), Looping(row.TouchIdle)) << "the body stays big while the avatar touches it";
    }
    // A line stopped by the event is cancelled and not failed, so nothing goes to the report.
    EXPECT_TRUE(Exceptions().empty());
}

TEST_P(EveryHost, ASecondHostOfTheClassIsReportedAndTakesOverTheInstance) {
    EXPECT_EQ(HostCharacter::Instance(Row().ClassName), host);
    GameObject& second = GameObject::Create("Second");
    // The skeleton is added before the host, because the host's `Awake` looks for it on its own
    // object.
    second.AddComponent<WorldSkeleton>(Row().SkeletonName);
    auto* newer = dynamic_cast<HostCharacter*>(FamilyRegistry::AddComponent(second, Row().ClassName));
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(EngineLines(LogLevel::Error).size(), 1u);
    EXPECT_EQ(HostCharacter::Instance(Row().ClassName), newer);
    platform::scene::Destroy(second);
    bench.RunFrames(1);
    // The first host still exists but does not get the instance back: the entry belongs to the
    // newest one and is empty once that is removed.
    EXPECT_EQ(HostCharacter::Instance(Row().ClassName), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Hosts, EveryHost,
                         ::testing::ValuesIn(HostCharacter::Rows().begin(), HostCharacter::Rows().end()),
                         RowName);

// ---- the zone cycle of every host that has one ----

class ZoneHost : public EveryHost {
protected:
    /// When the cycle's next zone animation starts, counted from the start of one: the zone animation,
    /// the first idle's (negative) delay, then the queued idles.
    std::int64_t CycleMs(int index = 0) const {
        // The early shift is added once, since only the first idle has it. For a row with two
        // idles and no shift, a zone animation of 4000 ms and an idle of 1000 ms would give 6000
        // ms.
        return ZoneMs(index) + EarlyMs(index) + Row().QueuedIdles * AnimationMs(Row(), Row().Idle);
    }
    std::int64_t ZoneMs(int index = 0) const { return AnimationMs(Row(), ZoneName(index)); }
    std::int64_t EarlyMs(int index = 0) const {
        return ZoneName(index) == Row().EarlyIdleAfter ? SecondsMs(Row().EarlyIdleDelay) : 0;
    }
    // Wraps as the host's own index does, so tests can simply count upwards: index 3 is the second
    // name of the anteater and the only name of the narwhal.
    std::string_view ZoneName(int index) const {
        return Row().Zone()[static_cast<std::size_t>(index) % Row().ZoneAnimationCount];
    }
    std::string ZoneAnimation(int index) const { return Once(ZoneName(index)); }
};

// Leaves out the hosts without a zone cycle, for which the modulo in `ZoneName` would divide by
// zero.
std::vector<HostRow> ZoneRows() {
    std::vector<HostRow> out;
    for (const HostRow& row : HostCharacter::Rows())
        if (row.HasZoneCycle()) out.push_back(row);
    return out;
}

// Walks through four zone animations: one on entry, one that follows while the avatar stays, and
// two after it has left and come back. Moments are checked 40 ms before and 40 ms after the
// expected change.
TEST_P(ZoneHost, TheAvatarInTheZoneStepsThroughTheCycleWhichCarriesOnAfterItLeaves) {
    const HostRow& row = Row();
    host->EnableZone(true);
    EXPECT_EQ(Track(0), Looping(row.Idle)) << "enabled with the avatar away: the idle loops";

    MoveAvatar(InZone);
    const std::int64_t first = NowMs();
    EXPECT_EQ(Track(0), ZoneAnimation(0));
    EXPECT_TRUE(host->IsAnimating());
    // With one name the index wraps straight back to 0, with two it is 1.
    EXPECT_EQ(host->AnimationIndex(), 1 % static_cast<int>(row.ZoneAnimationCount));

    bench.RunMs(ZoneMs() / 4);
    MoveAvatar(Away);
    // `HandlePlayerEnter` does run again here, but `isAnimating` stops it from starting an
    // animation or moving the index.
    MoveAvatar(InZone);  // entering during a zone animation starts nothing new
    EXPECT_EQ(Track(0), ZoneAnimation(0));
    EXPECT_EQ(host->AnimationIndex(), 1 % static_cast<int>(row.ZoneAnimationCount));

    bench.RunMs(first + ZoneMs() + EarlyMs() - 40 - NowMs());
    EXPECT_EQ(Track(0), ZoneAnimation(0)) << "just before the first idle comes in";
    bench.RunMs(80);
    EXPECT_EQ(Track(0), Once(row.Idle)) << "the queued idle";
    EXPECT_FALSE(host->IsAnimating());
    bench.RunMs(first + CycleMs() - 40 - NowMs());
    EXPECT_EQ(Track(0), Once(row.Idle)) << "every queued idle plays before the next zone animation";
    bench.RunMs(80);
    EXPECT_EQ(Track(0), ZoneAnimation(1)) << "the cycle goes on while the avatar stays";
    // The clock stands 40 ms past the expected change (40 before it, then 80 more), so 40 is taken
    // off to get the start of the second animation.
    const std::int64_t second = NowMs() - 40;

    // Leaving during a zone animation: it and its idles play out, then the idle loops.
    MoveAvatar(Away);
    // The second animation has its own length, so its cycle is computed from index 1.
    bench.RunMs(second + CycleMs(1) - 40 - NowMs());
    EXPECT_EQ(Track(0), Once(row.Idle));
    bench.RunMs(80);
    EXPECT_EQ(Track(0), Looping(row.Idle));
    EXPECT_FALSE(host->IsAnimating());

    // Back in the zone the list carries on where it stopped; entering during the queued idle starts the
    // next zone animation at once.
    MoveAvatar(InZone);
    // Index 2 wraps to the first name for the anteater too, so its list has gone round once.
    EXPECT_EQ(Track(0), ZoneAnimation(2));
    bench.RunMs(ZoneMs(2) + EarlyMs(2) + 40);
    EXPECT_EQ(Track(0), Once(row.Idle));
    MoveAvatar(Away);
    MoveAvatar(InZone);
    // `isAnimating` is already false during a queued idle, so this entry starts the next animation
    // without waiting for the idle to end.
    EXPECT_EQ(Track(0), ZoneAnimation(3));
    EXPECT_TRUE(Exceptions().empty());
}

// `EnableZone(false)` only sets the flag. The avatar already stands in the zone and causes no new
// contact, so the host stays still until it leaves and enters again.
TEST_P(ZoneHost, EnablingWithoutAnimationsWaitsForTheAvatarToEnterAgain) {
    MoveAvatar(InZone);
    EXPECT_TRUE(host->InZone());
    EXPECT_EQ(Track(0), "none") << "a disabled host does not animate for the avatar";
    host->EnableZone(false);
    EXPECT_TRUE(host->IsZoneEnabled());
    bench.RunMs(500);
    EXPECT_EQ(Track(0), "none");
    MoveAvatar(Away);
    MoveAvatar(InZone);
    EXPECT_EQ(Track(0), ZoneAnimation(0));
}

// The entry was recorded while the zone was off, and `EnableZone(true)` acts on that record
// without a new contact.
TEST_P(ZoneHost, EnablingWithAnimationsWhileTheAvatarStandsInTheZoneStartsTheCycleAtOnce) {
    MoveAvatar(InZone);
    host->EnableZone(true);
    EXPECT_EQ(Track(0), ZoneAnimation(0));
}

// The touch breaks into a queued idle. The index had already moved on when the first animation
// started, so after the line the anteater goes on with its second name and does not repeat the
// first.
TEST_P(ZoneHost, AfterATouchLineTheCycleResumesWithTheNextName) {
    host->EnableZone(false);
    MoveAvatar(InZone);
    EXPECT_EQ(Track(0), ZoneAnimation(0));
    bench.RunMs(ZoneMs() + EarlyMs() + 40);  // on the queued idle
    // The avatar was already in the zone, so this move only touches the body.
    MoveAvatar(OnBody);
    EXPECT_EQ(Track(0), Looping(Row().Idle)) << "the touch line idles the body";
    bench.RunMs(LineMs(HostCharacter::TouchLine) + 40);
    EXPECT_FALSE(Speaking(HostCharacter::TouchLine));
    EXPECT_TRUE(host->IsZoneEnabled());
    EXPECT_EQ(Track(0), ZoneAnimation(1));
}

INSTANTIATE_TEST_SUITE_P(Hosts, ZoneHost, ::testing::ValuesIn(ZoneRows()), RowName);

// ---- a line that fails ----

class FailingLineHost : public HostTest, public ::testing::WithParamInterface<HostRow> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        BuildScene(TableRow(GetParam().ClassName), false);
    }
};

// The line fails as soon as it is tried, so the report is there right after the move. The host
// must not stay blocked by its own guard afterwards, whether that is the zone flag or
// `isTriggerPlaying`.
TEST_P(FailingLineHost, AFailedTouchLineIsReportedAndTheZoneComesBackOn) {
    const HostRow& row = TableRow(GetParam().ClassName);
    host->EnableZone(false);
    MoveAvatar(OnBody);
    ASSERT_EQ(Exceptions().size(), 1u);
    EXPECT_NE(Exceptions()[0].find("HostKeepExploring"), std::string::npos);
    EXPECT_NE(Track(1), Looping(row.Talk));
    EXPECT_TRUE(host->IsZoneEnabled());

    MoveAvatar(Away);
    if (row.HasZoneCycle()) {
        // The cycle could start as soon as the avatar reached the body, since the zone was on
        // again. Re-entering does not disturb it, so the first name is expected here.
        MoveAvatar(InZone);
        EXPECT_EQ(Track(0), Once(row.Zone()[0])) << "the host still animates for the avatar";
    }
    MoveAvatar(OnBody);
    // The second report proves that the guard was released after the first failure.
    EXPECT_EQ(Exceptions().size(), 2u) << "and a later touch tries the line again";
}

// The failure comes only after the 1500 ms wait, when the line is tried. `PlayIntro` turns the
// zone on before it rethrows, so the director gets the error and the host still answers touches.
TEST_P(FailingLineHost, AFailedGreetingFailsToTheDirectorAndStillEnablesTheZone) {
    const HostRow& row = TableRow(GetParam().ClassName);
    CancellationTokenSource intro;
    const Task<> greeting = host->PlayIntro(intro.Token());
    EXPECT_NE(FailureOf(greeting).find("HostKeepExploring"), std::string::npos);
    EXPECT_NE(Track(1), Looping(row.Talk));
    EXPECT_TRUE(host->IsZoneEnabled());
    // The avatar is away, so `EndLine` finds nobody in the zone and loops the idle.
    EXPECT_EQ(Track(0), Looping(row.Idle));
}

INSTANTIATE_TEST_SUITE_P(Hosts, FailingLineHost,
                         ::testing::ValuesIn(HostCharacter::Rows().begin(), HostCharacter::Rows().end()),
                         RowName);

// ---- the variants ----

class HostVariant : public HostTest {};

// The anteater has no second talking loop, so the end of its line leaves track 2 alone.
TEST_F(HostVariant, TheAnteatersAntsLoopOnTracksTwoAndThreeWhateverItSays) {
    BuildScene(TableRow("Ostrevan::Rainforest::Anteater"));
    EXPECT_EQ(Track(2), "buildAntIdle looping");
    EXPECT_EQ(Track(3), "buildAntWalk looping");
    host->PlayIdle();
    Succeeds(host->PlayVO(std::string(TutorialLine), {}));
    // Outlasts the 200 ms fade, so the ants are checked after the talking has gone completely.
    bench.RunMs(300);
    EXPECT_EQ(Track(2), "buildAntIdle looping");
    EXPECT_EQ(Track(3), "buildAntWalk looping");
}

// Polly's body follows the touch and her voice follows the line, and the two run independently.
// Leaving and coming back during a line changes the idle each time but starts no second line.
TEST_F(HostVariant, PollyShowsHerBigIdleWhileTouchedAndSpeaksOncePerLine) {
    const HostRow& row = TableRow("Ostrevan::Tahiti::Polly");
    BuildScene(row);
    MoveAvatar(OnBody);
    EXPECT_EQ(Track(0), "none") << "a touch before the zone is enabled changes nothing";
    EXPECT_EQ(Plays(HostCharacter::TouchLine), 0u);
    MoveAvatar(Away);

    host->EnableZone(true);
    EXPECT_EQ(Track(0), "none") << "the argument is ignored: Polly has no zone cycle";
    MoveAvatar(OnBody);
    EXPECT_EQ(Track(0), Looping(row.TouchIdle));
    EXPECT_TRUE(Speaking(HostCharacter::TouchLine));
    bench.RunMs(LineMs(HostCharacter::TouchLine) / 3);
    MoveAvatar(Away);
    EXPECT_EQ(Track(0), Looping(row.Idle)) << "leaving shows the small idle while the line plays";
    MoveAvatar(OnBody);
    EXPECT_EQ(Track(0), Looping(row.TouchIdle));
    EXPECT_EQ(Plays(HostCharacter::TouchLine), 1u) << "no second line during the first";

    // A third of the line had already passed, so a full length more takes the clock beyond its
    // end. The end of her line does not touch track 0, which is why the big idle stays.
    bench.RunMs(LineMs(HostCharacter::TouchLine));
    EXPECT_EQ(Track(0), Looping(row.TouchIdle)) << "the body stays big until the avatar leaves";
    MoveAvatar(Away);
    MoveAvatar(OnBody);
    EXPECT_EQ(Plays(HostCharacter::TouchLine), 2u);
}

// ---- the shipped manifests ----

TEST_F(HostVariant, EverySkeletonInTheManifestsHasEveryAnimationItsRowNames) {
    for (const HostRow& row : HostCharacter::Rows()) {
        SCOPED_TRACE(std::string(row.ClassName));
        const auto* skeleton = platform::content::AssetCatalog::Current().FindSkeleton(row.SkeletonName);
        ASSERT_NE(skeleton, nullptr) << row.SkeletonName;
        std::vector<std::string_view> names{row.Idle, row.Talk, row.SecondTalk, row.TouchIdle};
        // `Zone()` covers only the counted names, while the ambient loops and the optional fields
        // may be empty and are skipped in the loop below.
        names.insert(names.end(), row.Zone().begin(), row.Zone().end());
        names.insert(names.end(), row.AmbientLoops.begin(), row.AmbientLoops.end());
        for (std::string_view name : names)
            if (!name.empty()) {
                EXPECT_NE(skeleton->FindAnimation(name), nullptr) << name;
            }
        // A zone cycle needs at least one queued idle, because the end of the last one starts the
        // next round.
        EXPECT_EQ(row.HasZoneCycle(), row.QueuedIdles > 0);
        // Each row has either a zone cycle or a touch idle, not both and not neither.
        EXPECT_EQ(row.HasZoneCycle(), row.TouchIdle.empty());
        if (!row.EarlyIdleAfter.empty()) {
            const auto* early = skeleton->FindAnimation(row.EarlyIdleAfter);
            ASSERT_NE(early, nullptr);
            // The sum is the moment the idle comes in: 5 s with a delay of -2 gives 3 and passes,
            // while 1.5 s would give -0.5 and fail.
            EXPECT_GT(early->Duration + row.EarlyIdleDelay, 0)
                << "the early idle comes in during the animation";
        }
    }
    EXPECT_NE(platform::content::AssetCatalog::Current().FindSound(HostCharacter::TouchLine), nullptr);
    // The registry has to hold one entry for each row, so that every host of the table can be
    // created by its class name.
    EXPECT_EQ(HostCharacter::Classes().size(), HostCharacter::Rows().size());
}

}  // namespace
}  // namespace Ostrevan

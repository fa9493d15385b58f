/*
 * Plays short scripts through ScriptRunner and checks the return value, the failure text and what
 * reached the scene. The fixture's button, box and input field write what happens to them into
 * `trace`, so a test can tell which steps were played. Many failing scripts end with a click on
 * Canvas/Go, and an empty trace then proves that the script stopped before it. Time is read from
 * the loop's own clock, which lets the tests compare durations exactly.
 */
#include "app/script_runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/anim/anim_test_support.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/core/run_context.h"
#include "platform/input/input_system.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_fixture.h"
#include "tests/support/test_bench.h"

namespace Ostrevan::App {
namespace {

using platform::scene::GameObject;
using ::testing::ElementsAre;

// A canvas with a button, an inactive button, a draggable box and an input field, played by scripts.
class Scripts : public platform::ui::testing::UiTest {
public:
    Scripts() {
        MakeButton("Go", canvas, {-300, 0});
        // Present but inactive, so scripts can reach the "is inactive" reason as distinct from "no
        // object".
        MakeButton("Hidden", canvas, {300, 0}).GetGameObject().SetActive(false);
        // The recorder writes the begin, drag and end events of the box into `trace`.
        Record<platform::ui::testing::Recorder<platform::ui::testing::Drags>>(MakeBox("Handle", {0, -300}));
        GameObject& object = MakeBox("Name", {0, 300}, {400, 80});
        field = &object.AddComponent<platform::ui::InputField>();
        // The label is a child of its own, so scripts type into Canvas/Name but read the result at
        // Canvas/Name/Text.
        field->SetTextComponent(
            &platform::ui::CreateUiObject("Text", object).AddComponent<platform::ui::Text>());
        field->Submitted().Add(this, &Scripts::OnSubmitted);
        // Cleared before use as well as afterwards, since files left by a run that was cut short
        // could make `expect-file` pass wrongly.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~Scripts() override { std::filesystem::remove_all(folder); }

    // The same runner serves every call in a test, so Failure() describes the latest script only.
    // The name given here is the "t.script" that the expected failures start with.
    int Play(const std::string& script) {
        std::istringstream in(script);
        return runner.Run(in, "t.script");
    }

    // Named after the running test, so tests do not see each other's files even when they run side
    // by side.
    const std::filesystem::path folder = testing_support::ScratchPath(
        "script-runner-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::ostringstream out;
    // Has to stay below `folder` and `out`: members are initialised in the order they are
    // declared, and the runner is built from both.
    ScriptRunner runner{folder, out};
    platform::ui::InputField* field = nullptr;

private:
    void OnSubmitted(const std::string& value) { trace.push_back("submitted " + value); }
};

TEST_F(Scripts, AMalformedLineFailsWithItsNumberBeforeAnyLineRuns) {
    // The rows cover unknown names, missing and surplus arguments, and values just outside what is
    // accepted: 1000000001 is one above the longest wait, and `nan` parses as a float without
    // being a finite number.
    const struct {
        std::string line;
        std::string reason;
    } cases[] = {
        {"snap first.png", "unknown command"},
        {"snapshot", "needs text"},
        {"Wait 10", "unknown command"},
        {"wait", "needs a number of milliseconds from 0 to 1000000000"},
        {"wait -5", "needs a number of milliseconds from 0 to 1000000000"},
        {"wait 10ms", "needs a number of milliseconds from 0 to 1000000000"},
        {"wait 1000000001", "needs a number of milliseconds from 0 to 1000000000"},
        {"wait 10 20", "unexpected '20'"},
        {"wait-log 500", "needs text"},
        {"wait-log soon Dlc", "needs a number of milliseconds from 0 to 1000000000"},
        {"click", "needs an object path"},
        {"drag Canvas/Handle 40", "needs X and Y in pixels"},
        {"drag Canvas/Handle 40 nan", "needs X and Y in pixels"},
        {"drag Canvas/Handle 4x 0", "needs X and Y in pixels"},
        {"place Canvas/Handle 5", "needs X and Y in world units"},
        {"type Canvas/Name", "needs text to type"},
        {"key Escape", "unknown key"},
        {"key", "needs a name"},
        {"expect-view", "needs a name"},
        {"expect-log", "needs text"},
        {"expect-file /etc/passwd", "the path must be relative to the data folder"},
        {"dump-views now", "unexpected 'now'"},
        {"quit 0", "unexpected '0'"},
    };
    for (const auto& c : cases) {
        trace.clear();
        // The click on line 2 would be seen if lines ran before the whole script was read.
        EXPECT_EQ(Play("# a comment\n\nclick Canvas/Go\n  " + c.line + "  \r\n"), 1) << c.line;
        // The bad line is the fourth, after a comment, a blank line and the click. It is quoted
        // without the indentation, trailing blanks and carriage return it was written with, so
        // this also covers trimming and Windows line ends.
        EXPECT_EQ(runner.Failure(), "t.script:4: " + c.line + ": " + c.reason);
        EXPECT_TRUE(trace.empty()) << c.line;
    }
}

TEST_F(Scripts, AStepThatFailsStopsTheScriptAtItsLine) {
    // Every script here parses, so each failure comes from playing a step. The row that starts
    // with `wait 0` fails on its second line, which shows that a zero wait is accepted and that
    // the number follows the step. "shown is none" appears because neither canvas has a view in
    // this fixture.
    const struct {
        std::string script;
        std::string failure;
    } cases[] = {
        {"click Canvas/Nope\nclick Canvas/Go", "t.script:1: click Canvas/Nope: no object at Canvas/Nope"},
        {"wait 0\nclick Canvas/Hidden\nclick Canvas/Go",
         "t.script:2: click Canvas/Hidden: Canvas/Hidden is inactive"},
        {"drag Canvas/Hidden 10 0\nclick Canvas/Go",
         "t.script:1: drag Canvas/Hidden 10 0: Canvas/Hidden is inactive"},
        {"type Nowhere Ann\nclick Canvas/Go", "t.script:1: type Nowhere Ann: no object at Nowhere"},
        {"expect-log never written\nclick Canvas/Go",
         "t.script:1: expect-log never written: no log line contains it"},
        {"expect-view IntroVideoView\nclick Canvas/Go",
         "t.script:1: expect-view IntroVideoView: shown is none"},
        {"expect-text Canvas/Name/Text Bo\nclick Canvas/Go",
         "t.script:1: expect-text Canvas/Name/Text Bo: shows \"\""},
        {"expect-text Canvas/Go Go\nclick Canvas/Go",
         "t.script:1: expect-text Canvas/Go Go: no text at Canvas/Go"},
        {"expect-text Canvas/Hidden Go\nclick Canvas/Go",
         "t.script:1: expect-text Canvas/Hidden Go: Canvas/Hidden is inactive"},
        {"expect-animation Canvas/Go idle\nclick Canvas/Go",
         "t.script:1: expect-animation Canvas/Go idle: no skeleton at Canvas/Go"},
        {"expect-file saves/cubs.bin\nclick Canvas/Go",
         "t.script:1: expect-file saves/cubs.bin: no file at " + (folder / "saves/cubs.bin").string()},
    };
    for (const auto& c : cases) {
        // The trace is shared by all rows, so it is emptied before each one.
        trace.clear();
        EXPECT_EQ(Play(c.script), 1) << c.script;
        EXPECT_EQ(runner.Failure(), c.failure);
        EXPECT_TRUE(trace.empty()) << "the line after the failure ran: " << c.script;
    }
}

TEST_F(Scripts, AScriptFileThatCannotBeReadFails) {
    // The second entry is the folder itself, which exists but is not a regular file.
    for (const auto& file : {folder / "missing.script", folder}) {
        EXPECT_EQ(runner.RunFile(file), 1);
        EXPECT_EQ(runner.Failure(), file.string() + ": cannot be read");
    }
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the runner opens it.
    std::ofstream(folder / "ok.script") << "wait 10\nexpect-log nowhere\n";
    EXPECT_EQ(runner.RunFile(folder / "ok.script"), 1);
    // A failing step is reported under the bare file name, whereas an unreadable file is reported
    // with its full path.
    EXPECT_EQ(runner.Failure(), "ok.script:2: expect-log nowhere: no log line contains it");
}

TEST_F(Scripts, StepsDriveTheInputLayerOnTheVirtualClockAndExpectationsThatHoldPass) {
    // Logged before any script starts, so the later `expect-log` shows that older lines count.
    platform::core::RunContext::Current().Log().Info("SplashView.OnViewOpen: LaunchCount 1");
    std::ofstream(folder / "config.bin") << "x";
    const auto start = loop.Now();
    ASSERT_EQ(Play("wait 250"), 0) << runner.Failure();
    EXPECT_EQ(loop.Now() - start, std::chrono::milliseconds(250));
    // Backspace turns "Ann Lee" into "Ann Le" before Enter submits it. The last line would fail if
    // it were played, so a result of 0 proves that `quit` ended the script.
    ASSERT_EQ(Play("click Canvas/Go\n"
                   "drag Canvas/Handle 120 -40\n"
                   "type Canvas/Name Ann Lee\n"
                   "key Backspace\n"
                   "key Enter\n"
                   "expect-text Canvas/Name/Text Ann Le\n"
                   "expect-log OnViewOpen: LaunchCount 1\n"
                   "expect-file config.bin\n"
                   "dump-views\n"
                   "quit\n"
                   "expect-log stopped before this line\n"),
              0)
        << runner.Failure();
    EXPECT_TRUE(runner.Failure().empty());
    // The order matters as much as the content: one click, then a whole drag from begin to end,
    // then the submitted value with the last letter removed.
    EXPECT_THAT(trace,
                ElementsAre("Go.onClick", "Handle.begin(-1)", "Handle.drag(-1)", "Handle.drag(-1)",
                            "Handle.drag(-1)", "Handle.drag(-1)", "Handle.end(-1)", "submitted Ann Le"));
    EXPECT_EQ(out.str(), "landscape: none\nportrait: closed\n");
}

TEST_F(Scripts, WaitLogRunsUntilALineContainsTheTextAndFailsAtItsLimitWithoutOne) {
    // A line written 300 ms on: the wait ends in the frame that wrote it, long before its limit.
    loop.After(std::chrono::milliseconds(300), [] {
        platform::core::RunContext::Current().Log().Info("LocationDlc.SetStatus() status: Complete Arctic");
    });
    auto start = loop.Now();
    // The limit is 60000 ms but the clock may move only 300, so a wait that ran on to its limit
    // would fail the next check.
    ASSERT_EQ(Play("wait-log 60000 status: Complete Arctic"), 0) << runner.Failure();
    EXPECT_EQ(loop.Now() - start, std::chrono::milliseconds(300));

    start = loop.Now();
    // The Arctic line is still in the log but does not contain "Complete City", so this wait uses
    // up its full 2000 ms.
    EXPECT_EQ(Play("wait-log 2000 status: Complete City\nclick Canvas/Go"), 1);
    EXPECT_EQ(runner.Failure(),
              "t.script:1: wait-log 2000 status: Complete City: no log line contains it after 2000 ms");
    EXPECT_EQ(loop.Now() - start, std::chrono::milliseconds(2000));
    EXPECT_TRUE(trace.empty());
}

TEST_F(Scripts, LoadSceneSwitchesToARegisteredSceneAndAnUnknownOneFails) {
    // The new scene's only content is OtherRoot, so finding that object proves the switch took
    // place.
    platform::scene::SceneManager::RegisterScene(
        "Other", [](platform::scene::Scene&) { platform::scene::GameObject::Create("OtherRoot"); });
    // The wait gives the loop frames in which to finish the switch before the object is looked
    // for.
    ASSERT_EQ(Play("load-scene Other\nwait 20\n"), 0) << runner.Failure();
    EXPECT_NE(platform::scene::GameObject::Find("OtherRoot"), nullptr);
    EXPECT_EQ(Play("load-scene Nowhere\n"), 1);
    EXPECT_EQ(runner.Failure(), "t.script:1: load-scene Nowhere: no scene Nowhere");
}

TEST_F(Scripts, ASnapshotWritesTheShownSceneAsPngAndAnUnwritableOneFails) {
    const auto png = folder / "shown.png";
    // `snapshot` takes the rest of the line as its path, so a scratch path containing blanks would
    // still arrive whole.
    ASSERT_EQ(Play("snapshot " + png.string()), 0) << runner.Failure();
    std::ifstream file(png, std::ios::binary);
    // Eight bytes is the length of the signature that opens every PNG file, so the check needs no
    // decoding of the picture.
    std::string magic(8, '\0');
    file.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
    // The parent folder does not exist, which makes the write fail.
    const auto missing = folder / "no-such-folder" / "shown.png";
    EXPECT_EQ(Play("snapshot " + missing.string() + "\nclick Canvas/Go"), 1);
    EXPECT_EQ(runner.Failure(),
              "t.script:1: snapshot " + missing.string() + ": cannot write " + missing.string());
    EXPECT_TRUE(trace.empty());
}

TEST_F(Scripts, AnAnimationIsExpectedOnAnyTrackOfTheObjectsSkeleton) {
    platform::anim::testing::AddTestAssets();
    GameObject& cub = GameObject::Create("Walker");
    auto& skeleton = cub.AddComponent<platform::anim::WorldSkeleton>("Cub");
    // The skeleton is there but no animation has been set, which gives "plays nothing" rather than
    // "no skeleton".
    EXPECT_EQ(Play("expect-animation Walker idle\nclick Canvas/Go"), 1);
    EXPECT_EQ(runner.Failure(), "t.script:1: expect-animation Walker idle: plays nothing");
    skeleton.GetAnimationState().SetAnimation(0, "idle", true);
    // Track 1 is left unused, so the search has to pass over a gap to reach "walk".
    skeleton.GetAnimationState().SetAnimation(2, "walk", true);
    ASSERT_EQ(Play("wait 100\nexpect-animation Walker idle\nexpect-animation Walker walk"), 0)
        << runner.Failure();
    EXPECT_EQ(Play("expect-animation Walker jump"), 1);
    // The failure lists what is playing in track order, without an entry for the unused track.
    EXPECT_EQ(runner.Failure(), "t.script:1: expect-animation Walker jump: plays idle, walk");
}

TEST_F(Scripts, PlaceSetsAnObjectsWorldPositionKeepingItsDepthAndAHiddenOneFails) {
    GameObject& walker = GameObject::Create("Walker");
    // The three values differ from one another and from the target, so a mixed-up or reset
    // coordinate would show.
    walker.GetTransform().SetPosition({1, 2, 7});
    ASSERT_EQ(Play("place Walker -60.5 35\nwait 1"), 0) << runner.Failure();
    const platform::scene::Vector3 at = walker.GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, -60.5f);
    EXPECT_FLOAT_EQ(at.y, 35);
    EXPECT_FLOAT_EQ(at.z, 7);
    // An inactive object is refused even though its position could be set without it being shown.
    walker.SetActive(false);
    EXPECT_EQ(Play("place Walker 0 0"), 1);
    EXPECT_EQ(runner.Failure(), "t.script:1: place Walker 0 0: Walker is inactive");
}

TEST_F(Scripts, AnArrowKeyHoldsItsAxisForOneFrame) {
    auto& input = platform::input::InputSystem::Current();
    std::vector<std::string> seen;
    // Records both axes once per update as "horizontal,vertical", so `key Left` should appear as
    // "-1,0".
    const auto watch = loop.AddHook(platform::core::Phase::Update, 0, [&] {
        seen.push_back(std::to_string(static_cast<int>(input.AxisRaw("Horizontal"))) + "," +
                       std::to_string(static_cast<int>(input.AxisRaw("Vertical"))));
    });
    ASSERT_EQ(Play("key Left\nkey Up\nkey Down\nkey Right\nwait 1"), 0) << runner.Failure();
    // Only a superset is asked for, because frames in which no key is held are recorded too.
    EXPECT_THAT(seen, ::testing::IsSupersetOf({"-1,0", "0,1", "0,-1", "1,0"}));
    // The closing `wait 1` runs the loop after the last key, so the final entry shows the axis
    // released.
    EXPECT_EQ(seen.back(), "0,0") << "an axis stays held after its key";
}

}  // namespace
}  // namespace Ostrevan::App

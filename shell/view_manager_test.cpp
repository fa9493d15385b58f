// The scene's navigator: the start view and its splash rule, the swap order, the fade and transition
// switches on the clock, the lookup's refusals, switches requested while one runs, scene switches with
// their hand-over values and their built-in and downloadable keys, and "Screen_Opened" once per switch.

#include "shell/view_manager.h"

#include <gmock/gmock.h>

#include "backend/dlc.h"
#include "platform/scene/scene_manager.h"
#include "shell/testing/shell_fixture.h"
#include "state/catalogues/colors.h"

namespace Ostrevan::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The group that `ViewManager::Awake` takes or adds and that `OpenViewFade` fades. It needs a
// navigator in the scene, since neither pointer is checked.
platform::ui::CanvasGroup& NavigatorGroup() {
    return *ViewManager::Instance()->GetGameObject().GetComponent<platform::ui::CanvasGroup>();
}

platform::ui::Image& FadeImage() {
    // The `true` lets the search find hidden objects too; tests read this image after the
    // transition has been hidden again.
    return *platform::scene::GameObject::Find("FadeTransition", true)->GetComponent<platform::ui::Image>();
}

// Converts to the scene's colour type so that a catalogue colour can be compared directly with an
// image's.
platform::scene::Color Rgba(Color32 c) {
    const Color f = c.ToColor();
    return {f.r, f.g, f.b, f.a};
}

/// How many scene starts the navigators have logged.
int NavigatorStarts() {
    // `OpenStartView` logs this line once per navigator, so the count also tells a reload of a
    // scene under the same name from the first load.
    int starts = 0;
    for (const auto& entry : platform::core::RunContext::Current().Log().Entries())
        if (entry.Text.find("ViewManager.Start() ") != std::string::npos) ++starts;
    return starts;
}

class Navigation : public ShellTest {
protected:
    /// "B" opened from "A" in the first scene.
    void StartOnA() {
        StartIn("UIScene", {.HasSplashView = false});
        // Drops the start view's own open entry, so a test's trace begins with its first switch.
        Take();
    }
};

// ---- the start view ----

struct StartCase {
    const char* name;
    // Belongs to the scene under test, which is the second scene when `afterSceneSwitch` is set.
    bool hasSplashView;
    bool afterSceneSwitch;
    const char* handedView;  // empty: none
    const char* expected;
};

class StartViews : public ShellTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartViews, TheStartViewIsTheHandedOverOneElseTheSplashInTheFirstSceneOnlyElseTheInitialView) {
    const StartCase& c = GetParam();
    FixtureScene spec{.InitialView = "A", .HasSplashView = c.hasSplashView};
    if (!c.afterSceneSwitch) {
        StartIn("UIScene", spec);
    } else {
        // The first scene opens "C", so an expected "A" or "B" must come from the scene under
        // test.
        StartIn("UIScene", {.InitialView = "C", .HasSplashView = false});
        RegisterScene("Rainforest/RainforestScene", spec);
        const auto args = std::make_shared<TextArgs>("handed");
        // Removes the first scene's "C.open", which would otherwise break the count of one entry
        // below.
        Take();
        ViewManager::OpenScene("Rainforest/RainforestScene", c.handedView, {}, args);
        ASSERT_TRUE(
            RunUntil([] { return platform::scene::SceneManager::GetActiveScene().Name() != "UIScene"; }));
        WaitForStartView();
        EXPECT_EQ(ViewManager::PreviousSceneName(), "UIScene");
    }
    EXPECT_THAT(ShownViews(), ElementsAre(c.expected));
    // One entry means that the start view was opened once and that no other view was opened or
    // closed on the way.
    ASSERT_EQ(trace.size(), 1u) << ::testing::PrintToString(trace);
    // The start view receives the handed-over arguments (none in the first scene of the run).
    EXPECT_THAT(trace[0], ::testing::EndsWith(fmt::format("{}.open({})", c.expected,
                                                          c.afterSceneSwitch ? "handed" : "none")));
}

// The last two cases share the splash setting and differ in the handed name: an empty one gives
// "A", because a previous scene rules the splash out, and "B" gives "B".
INSTANTIATE_TEST_SUITE_P(Cases, StartViews,
                         ::testing::Values(StartCase{"FirstSceneWithSplash", true, false, "", "SplashView"},
                                           StartCase{"FirstSceneWithoutSplash", false, false, "", "A"},
                                           StartCase{"LaterSceneWithSplashOpensInitialView", true, true, "",
                                                     "A"},
                                           StartCase{"LaterSceneOpensHandedView", true, true, "B", "B"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Navigation, TheStartViewOpensOnceTheStartUpTasksHaveCompletedAndSendsNoScreenEvent) {
    StartIn("UIScene", {.HasSplashView = false});
    EXPECT_TRUE(LoggedInOrder({"ViewManager.Start() ", "Before Auth.StartupTask", "After Auth.StartupTask"}));
    EXPECT_TRUE(Auth::StartupTask().IsCompleted());
    EXPECT_TRUE(Dlc::StartupTask().IsCompleted());
    EXPECT_THAT(ShownViews(), ElementsAre("A"));
    // Nothing was handed over in the first scene, so there is no transition to uncover.
    EXPECT_THAT(ShownTransitions(), IsEmpty());
    EXPECT_THAT(ScreensOpened(), IsEmpty());
    EXPECT_FALSE(ViewManager::PreviousSceneName().has_value());
}

TEST_F(Navigation, TheStartViewWaitsForStartUpTasksThatCompleteLate) {
    // A session restored from an earlier run: the start-up's account steps wait for the backend, whose
    // answers come late.
    const auto created = App().Auth().CreateUserWithEmailAndPassword(Staff("parent"), "secret-pass");
    ASSERT_TRUE(Await(created));
    // The account made above belongs to the earlier run; the restart makes the start-up tasks
    // restore it.
    Restart();
    App().Link().SetLatency(400);
    RegisterScene("UIScene", {.HasSplashView = false});
    platform::scene::SceneManager::LoadScene("UIScene");
    const std::int64_t loadedAt = NowMs();
    std::int64_t tasksDoneAt = -1, viewShownAt = -1;
    ASSERT_TRUE(RunUntil([&] {
        // The tasks are tested before the view in each poll. Were the view shown first,
        // `tasksDoneAt` would still be -1 and both checks on it below would fail.
        if (tasksDoneAt < 0 && Auth::StartupTask().IsCompleted() && Dlc::StartupTask().IsCompleted())
            tasksDoneAt = NowMs();
        if (viewShownAt < 0 && !ShownViews().empty()) viewShownAt = NowMs();
        return viewShownAt >= 0;
    }));
    // With a latency of 400, a wait of 1000 spans more than two answers, so the view has waited
    // for a chain of them and not just for the first.
    EXPECT_GE(tasksDoneAt - loadedAt, 1000);
    // Equal times mean that the view appears as soon as both tasks are complete, with no further
    // delay.
    EXPECT_EQ(viewShownAt, tasksDoneAt);
    EXPECT_THAT(ShownViews(), ElementsAre("A"));
    EXPECT_TRUE(LoggedInOrder({"Before Auth.StartupTask", "After Auth.StartupTask"}));
}

/// Notes what it finds of the scene's configuration and navigator when its own hooks run.
class OrderProbe : public platform::scene::Component {
public:
    // Has to be set before `Awake` runs, because the hooks use it unchecked. The scene builder can
    // set it after `AddComponent`, since the hooks run once the scene is built.
    std::vector<std::string>* trace = nullptr;

protected:
    void Awake() override {
        // A navigator registers itself in its own `Awake`, so a missing instance means that it has
        // not run yet.
        trace->push_back(fmt::format("{} Awake: location {}, navigator {}", Name(), Global::CurrentLocation(),
                                     ViewManager::Instance() ? "awake" : "not awake"));
    }
    void Start() override {
        bool navigatorStarted = false;
        // There is no flag for a navigator's start, so the probe looks for the line that its
        // `Start` logs.
        for (const auto& entry : platform::core::RunContext::Current().Log().Entries())
            navigatorStarted |= entry.Text.find("ViewManager.Start() ") != std::string::npos;
        trace->push_back(
            fmt::format("{} Start: navigator {}", Name(), navigatorStarted ? "started" : "not started"));
    }
};

TEST_F(Navigation, TheConfigurationRunsFirstAndTheNavigatorLastInEveryPhase) {
    // Probes before and after both in tree order; the location is not the one set so far.
    platform::scene::SceneManager::RegisterScene("UIScene", [this](platform::scene::Scene&) {
        platform::scene::GameObject::Create("Early").AddComponent<OrderProbe>().trace = &trace;
        // Built between the two probes. In plain tree order "Early" would see the old location and
        // "Late" an awake navigator; both seeing Arctic and no navigator shows that execution
        // order decides, not position.
        BuildScene({.HasSplashView = false, .SceneLocation = Location::Arctic});
        platform::scene::GameObject::Create("Late").AddComponent<OrderProbe>().trace = &trace;
    });
    platform::scene::SceneManager::LoadScene("UIScene");
    WaitForStartView();
    // Both `Awake` entries come before the first `Start`, and the start view opens after both
    // probes have started.
    EXPECT_THAT(Take(), ElementsAre("Early Awake: location Arctic, navigator not awake",
                                    "Late Awake: location Arctic, navigator not awake",
                                    "Early Start: navigator not started", "Late Start: navigator not started",
                                    ::testing::EndsWith("A.open(none)")));
}

// ---- view switches ----

TEST_F(Navigation, AnInstantSwitchOpensTheNewViewBeforeClosingTheOldOneAndReportsItOnce) {
    StartOnA();
    const auto t0 = NowMs();
    const auto args = std::make_shared<TextArgs>("x");
    ViewManager::OpenView("B", args);
    // Both stamps are `t0`: the switch runs to its end inside the call. The new view's open hook
    // comes before the old view's close hook.
    EXPECT_THAT(Take(), ElementsAre(fmt::format("{} B.open(x)", t0), fmt::format("{} A.close", t0)));
    EXPECT_THAT(ShownViews(), ElementsAre("B"));
    EXPECT_EQ(Navigator().PreviousView()->Name(), "A");
    EXPECT_THAT(ScreensOpened(), ElementsAre("B from UIScene"));
    ViewManager::OpenView("C");
    // "B" is now the one closed, still at `t0`, as the clock has not been run in between.
    EXPECT_THAT(Take(), ElementsAre(fmt::format("{} C.open(none)", t0), fmt::format("{} B.close", t0)));
    EXPECT_THAT(ScreensOpened(), ElementsAre("B from UIScene", "C from UIScene"));
}

TEST_F(Navigation, TheCanvasFadeSwapsWhenTheCanvasIsOutAndReportsWhenItFadesBackIn) {
    StartOnA();
    const auto t0 = NowMs();
    ViewManager::OpenViewFade("B");
    RunUntil([] { return NavigatorGroup().Alpha() < 1; });
    RunUntil([&] { return !trace.empty(); });
    // Fading out takes 200 ms, and the swap happens when the canvas is fully transparent.
    EXPECT_THAT(Take(),
                ElementsAre(fmt::format("{} B.open(none)", t0 + 200), fmt::format("{} A.close", t0 + 200)));
    EXPECT_EQ(NavigatorGroup().Alpha(), 0);
    // The event is already there at the swap, with the canvas still at 0. A transition switch
    // sends it later, once its transition is hidden.
    EXPECT_THAT(ScreensOpened(), ElementsAre("B from UIScene"));
    float alphaAtEnd = -1;
    // `RunMs(500)` runs past the end of the fade, so the value at exactly 400 ms is sampled by a
    // scheduled action.
    At(t0 + 400, [&] { alphaAtEnd = NavigatorGroup().Alpha(); });
    RunMs(500);
    EXPECT_EQ(alphaAtEnd, 1);

    // Mid-way: out with a cubic ease-out, back in with a cubic ease-in.
    const auto t1 = NowMs();
    float fadingOut = -1, fadingIn = -1;
    At(t1 + 100, [&] { fadingOut = NavigatorGroup().Alpha(); });
    At(t1 + 300, [&] { fadingIn = NavigatorGroup().Alpha(); });
    ViewManager::OpenViewFade("C");
    RunMs(500);
    // Halfway through the fade-out, the ease-out has covered 1 - 0.5³ = 0.875 of the way from 1 to
    // 0, which leaves 0.125.
    EXPECT_NEAR(fadingOut, 1 - 0.875f, 1e-3);
    // Halfway through the fade-in, the ease-in has covered 0.5³ = 0.125 of the way from 0 to 1.
    EXPECT_NEAR(fadingIn, 0.125f, 1e-3);
    EXPECT_THAT(ScreensOpened(), ElementsAre("B from UIScene", "C from UIScene"));
    EXPECT_THAT(badFrames, IsEmpty());
}

TEST_F(Navigation, APreviousViewIsOneLevelDeep) {
    StartOnA();
    ViewManager::OpenView("B");
    // Going back is itself a switch, so "B" becomes the previous view in turn.
    ViewManager::OpenPreviousViewFade();
    RunMs(500);
    EXPECT_THAT(ShownViews(), ElementsAre("A"));
    EXPECT_EQ(Navigator().PreviousView()->Name(), "B");
    // The second call returns to "B": the two views trade places, and no history further back is
    // kept.
    ViewManager::OpenPreviousViewFade();
    RunMs(500);
    EXPECT_THAT(ShownViews(), ElementsAre("B"));
    EXPECT_EQ(Navigator().PreviousView()->Name(), "A");
}

TEST_F(Navigation, ATransitionSwitchSwapsBehindTheCoverAndReportsOnceTheTransitionIsHidden) {
    StartOnA();
    const auto t0 = NowMs();
    ViewManager::OpenViewFade2("B", Colors::Purple);
    // The cover is on screen as soon as the call returns, already in the requested colour.
    EXPECT_THAT(ShownTransitions(), ElementsAre("FadeTransition"));
    EXPECT_EQ(FadeImage().GetColor(), Rgba(Colors::Purple));
    RunUntil([&] { return !trace.empty(); });
    EXPECT_THAT(Take(),
                ElementsAre(fmt::format("{} B.open(none)", t0 + 200), fmt::format("{} A.close", t0 + 200)));
    // The views have been swapped behind the cover, but the switch is not reported before the
    // uncover has ended.
    EXPECT_THAT(ScreensOpened(), IsEmpty());
    RunUntil([] { return ShownTransitions().empty(); });
    // 200 ms to cover and 200 ms to uncover.
    EXPECT_EQ(NowMs(), t0 + 400);
    EXPECT_THAT(ScreensOpened(), ElementsAre("B from UIScene"));
    EXPECT_THAT(badFrames, IsEmpty());
}

TEST_F(Navigation, AFadeColourStaysSetForLaterFadesAndTheUncoverKeepsTheImagesColour) {
    StartOnA();
    // If purple were the colour from the start, the checks below would pass without anything
    // having been set.
    ASSERT_NE(FadeTransition::FadeColor(), Colors::Purple);
    ViewManager::OpenViewFade2("B", Colors::Purple);
    RunMs(500);
    // Later fades that set no colour cover in the one set last.
    for (const char* view : {"C", "A"}) {
        // This overload sets no colour, so purple can only come from the first switch.
        ViewManager::OpenViewFade2(view);
        EXPECT_EQ(FadeImage().GetColor(), Rgba(Colors::Purple)) << view;
        RunMs(500);
        EXPECT_THAT(ShownViews(), ElementsAre(view));
    }
    EXPECT_EQ(FadeTransition::FadeColor(), Colors::Purple);

    // The uncover fades out whatever colour the image holds.
    ViewManager::OpenViewFade2("B");
    // 300 ms lies inside the uncover, which runs from 200 to 400 ms, so the new colour is set
    // while the image is fading out.
    RunMs(300);
    FadeTransition::SetFadeColor(Colors::Green);
    RunMs(200);
    // The green set midway applies to later covers; the image still holds the purple it was
    // covered with.
    EXPECT_EQ(FadeImage().GetColor(), Rgba(Colors::Purple));
}

TEST_F(Navigation, TheLocationTransitionIsTheCurrentLocationsCurtain) {
    StartOnA();
    // Set before the switch is requested, because the transition's name is built from the current
    // location at the call.
    Global::SetCurrentLocation(Location::Arctic);
    const auto t0 = NowMs();
    ViewManager::OpenViewTrans("B");
    EXPECT_THAT(ShownTransitions(), ElementsAre("ArcticTransition"));
    RunUntil([&] { return !trace.empty(); });
    // The curtain takes 750 ms to cover and as long to uncover, which puts the end at 1500 ms.
    EXPECT_EQ(NowMs(), t0 + 750);
    RunUntil([] { return ShownTransitions().empty(); });
    EXPECT_EQ(NowMs(), t0 + 1500);
    EXPECT_THAT(ScreensOpened(), ElementsAre("B from UIScene"));
}

struct RefusedCase {
    const char* name;
    const char* view;
    platform::core::LogLevel level;
    const char* line;
};

class RefusedSwitches : public Navigation, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSwitches, ALookupThatFindsNothingChangesNothingForEverySwitch) {
    const RefusedCase& c = GetParam();
    StartOnA();
    // The three forms are the instant switch, the canvas fade and the transition switch; each has
    // to refuse before it changes what is on screen.
    for (int form = 0; form < 3; ++form) {
        // Cleared per form, so the expected line must come from this form and not from the one
        // before.
        bench.Context().Log().Clear();
        if (form == 0) ViewManager::OpenView(c.view);
        if (form == 1) ViewManager::OpenViewFade(c.view);
        if (form == 2) ViewManager::OpenViewFade2(c.view);
        RunMs(500);
        EXPECT_THAT(EngineLines(c.level), ::testing::Contains(c.line)) << form;
        // A refused fade must not leave the canvas faded out, which would hide the view that
        // stays.
        EXPECT_EQ(NavigatorGroup().Alpha(), 1) << form;
        EXPECT_THAT(ShownViews(), ElementsAre("A")) << form;
        EXPECT_THAT(ShownTransitions(), IsEmpty()) << form;
    }
    EXPECT_THAT(trace, IsEmpty());
    EXPECT_THAT(ScreensOpened(), IsEmpty());
}

// "A" is the view already shown, which earns a warning; an unknown name is an error.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedSwitches,
                         ::testing::Values(RefusedCase{"AlreadyOpen", "A", platform::core::LogLevel::Warning,
                                                       "View 'A' is already open"},
                                           RefusedCase{"Missing", "Nowhere", platform::core::LogLevel::Error,
                                                       "View 'Nowhere' not found"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Navigation, AMissingTransitionViewIsLoggedAndTheSwitchHappensWithoutIt) {
    StartIn("UIScene", {.HasSplashView = false, .HasFadeTransition = false});
    Take();
    const auto t0 = NowMs();
    ViewManager::OpenViewFade2("B");
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Error), ElementsAre("View 'FadeTransition' not found"));
    // Both stamps are `t0`: without a transition view there is no cover to wait for, and the swap
    // happens at once.
    EXPECT_THAT(Take(), ElementsAre(fmt::format("{} B.open(none)", t0), fmt::format("{} A.close", t0)));
    EXPECT_THAT(ScreensOpened(), ElementsAre("B from UIScene"));
}

// ---- switches requested while one runs ----

TEST_F(Navigation, TwoQuickSwitchesToOneViewLeaveItShown) {
    StartOnA();
    ViewManager::OpenViewFade("B");
    // This request waits for the first. By its turn "B" is the active view, so the lookup refuses
    // it, which leaves one warning and one event.
    ViewManager::OpenViewFade("B");
    RunMs(1000);
    EXPECT_THAT(ShownViews(), ElementsAre("B"));
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Warning), ElementsAre("View 'B' is already open"));
    EXPECT_THAT(ScreensOpened(), ElementsAre("B from UIScene"));
    EXPECT_THAT(badFrames, IsEmpty());
}

TEST_F(Navigation, ASwitchRequestedWhileAnotherRunsWaitsForItAndIsNeverDropped) {
    StartOnA();
    const auto t0 = NowMs();
    ViewManager::OpenViewFade2("B");
    ViewManager::OpenViewFade("C");
    ViewManager::OpenView("A");
    // At this moment "A" is still shown and has no previous view. The target is worked out when
    // the switch runs: "A" has just replaced "C" by then, so it leads to "C".
    ViewManager::OpenPreviousViewFade();
    RunMs(2000);
    // The transition switch swaps at 200 and ends at 400. The canvas fade then swaps at 600 and
    // lets the next switch start right there, so the instant one also runs at 600. The last fade
    // begins at 600 and swaps at 800.
    EXPECT_THAT(trace,
                ElementsAre(fmt::format("{} B.open(none)", t0 + 200), fmt::format("{} A.close", t0 + 200),
                            fmt::format("{} C.open(none)", t0 + 600), fmt::format("{} B.close", t0 + 600),
                            fmt::format("{} A.open(none)", t0 + 600), fmt::format("{} C.close", t0 + 600),
                            fmt::format("{} C.open(none)", t0 + 800), fmt::format("{} A.close", t0 + 800)));
    EXPECT_THAT(ScreensOpened(),
                ElementsAre("B from UIScene", "C from UIScene", "A from UIScene", "C from UIScene"));
    EXPECT_THAT(ShownViews(), ElementsAre("C"));
    EXPECT_THAT(badFrames, IsEmpty());
}

// ---- slides and modal views ----

TEST_F(Navigation, ASlideMovesTheNewViewInAndHandsOverTheRolesWhenItArrives) {
    StartOnA();
    auto& b = *platform::scene::GameObject::Find("B", true);
    const auto t0 = NowMs();
    ViewManager::OpenViewRight("B", std::make_shared<TextArgs>("slid"));
    // The start position is set within the call: one navigator width to the right.
    EXPECT_EQ(b.GetTransform().LocalPosition(), platform::scene::Vector3(ViewManager::GetWidth(), 0));
    // During the slide both views are shown, the old one beneath the arriving one.
    EXPECT_THAT(ShownViews(), ElementsAre("A", "B"));
    RunUntil([&] { return trace.size() == 2; });
    EXPECT_EQ(NowMs(), t0 + 500);
    // The new view is opened when the slide starts; the old one is closed when it ends, after the
    // navigator's `speed` of 0.5 seconds.
    EXPECT_THAT(Take(), ElementsAre(fmt::format("{} B.open(slid)", t0), fmt::format("{} A.close", t0 + 500)));
    EXPECT_EQ(b.GetTransform().LocalPosition(), platform::scene::Vector3::Zero());
    EXPECT_EQ(Navigator().PreviousView()->Name(), "A");

    // Back: the previous view is uncovered where it stands as the shown one slides out downwards.
    ViewManager::OpenPreviousViewUpBack();
    EXPECT_THAT(ShownViews(), ElementsAre("A", "B"));
    RunMs(500);
    // The view that slid out stays at its off-screen spot, one height down, and is hidden there.
    EXPECT_EQ(b.GetTransform().LocalPosition(), platform::scene::Vector3(0, -ViewManager::GetHeight()));
    EXPECT_THAT(ShownViews(), ElementsAre("A"));
    // Here too the opening comes first, at the start of the second slide, and the close 500 ms
    // later.
    EXPECT_THAT(Take(),
                ElementsAre(fmt::format("{} A.open(none)", t0 + 500), fmt::format("{} B.close", t0 + 1000)));
    EXPECT_THAT(ScreensOpened(), IsEmpty());
}

TEST_F(Navigation, AModalViewShowsInFrontWithoutASwitch) {
    StartOnA();
    ViewManager::OpenModal("C");
    EXPECT_THAT(ShownViews(), ElementsAre("A", "C"));
    // The modal is visible, but the navigator still counts "A" as the active view.
    EXPECT_EQ(Navigator().ActiveView()->Name(), "A");
    ViewManager::CloseModal("C");
    EXPECT_THAT(ShownViews(), ElementsAre("A"));
    // Showing and hiding a modal calls neither the open nor the close hook.
    EXPECT_THAT(trace, IsEmpty());
    EXPECT_THAT(ScreensOpened(), IsEmpty());
}

// ---- scene switches ----

TEST_F(Navigation, ASceneSwitchCoversHandsOverAndUncoversInTheNextScene) {
    StartOnA();
    // The initial view differs from the handed-over "B", so the check below can tell which of them
    // was used.
    RegisterScene("Rainforest/RainforestScene", {.InitialView = "C"});
    const auto t0 = NowMs();
    ViewManager::OpenScene("Rainforest/RainforestScene", "B", "FadeTransition",
                           std::make_shared<TextArgs>("in"));
    EXPECT_THAT(ShownTransitions(), ElementsAre("FadeTransition"));
    RunUntil([&] { return !ScreensOpened().empty(); });
    // The event goes out when the cover is complete, just before the load starts.
    EXPECT_EQ(NowMs(), t0 + 200);
    EXPECT_THAT(ScreensOpened(), ElementsAre("RainforestScene from UIScene"));
    EXPECT_TRUE(AnyLogContains("SceneManager.LoadScene(\"Rainforest/RainforestScene\")"));
    ASSERT_TRUE(RunUntil([] { return ViewManager::Instance() && ViewManager::Instance()->ActiveView(); }));
    const auto t1 = NowMs();
    EXPECT_EQ(platform::scene::SceneManager::GetActiveScene().Name(), "Rainforest/RainforestScene");
    EXPECT_EQ(ViewManager::PreviousSceneName(), "UIScene");
    // "A" has no close entry: a scene switch does not call the close hook of the view it leaves.
    EXPECT_THAT(Take(), ElementsAre(fmt::format("{} B.open(in)", t1)));
    // The new scene plays the same transition's uncover over its start view.
    EXPECT_THAT(ShownTransitions(), ElementsAre("FadeTransition"));
    RunUntil([] { return ShownTransitions().empty(); });
    // The new scene plays just the uncover half, so 200 ms and not 400.
    EXPECT_EQ(NowMs(), t1 + 200);
    EXPECT_THAT(ShownViews(), ElementsAre("B"));
    // Still a single event, since opening the new scene's start view sends none.
    EXPECT_THAT(ScreensOpened(), ElementsAre("RainforestScene from UIScene"));
}

TEST_F(Navigation, ASceneSwitchWithoutAViewOpensTheInitialViewWithTheHandedOverArguments) {
    StartOnA();
    Global::SetCurrentLocation(Location::Rainforest);
    RegisterScene("Rainforest/Literacy", {.InitialView = "C"});
    // This overload takes the arguments directly after the scene's key and hands over an empty
    // view name.
    ViewManager::OpenSceneTrans("Rainforest/Literacy", std::make_shared<TextArgs>("level"));
    EXPECT_THAT(ShownTransitions(), ElementsAre("RainforestTransition"));
    WaitForStartView();
    // The scene's own choice "C" gets the arguments, although no view was named for them.
    EXPECT_THAT(Take(), ElementsAre(::testing::EndsWith("C.open(level)")));
    EXPECT_THAT(ScreensOpened(), ElementsAre("Literacy from UIScene"));
}

TEST_F(Navigation, ASceneSwitchWithoutATransitionLoadsAtOnceAndOpensWithoutAnUncover) {
    StartOnA();
    RegisterScene("Rainforest/RainforestScene", {.InitialView = "C"});
    const auto frame = loop.FrameCount();
    ViewManager::OpenScene("Rainforest/RainforestScene");
    // With nothing to cover, the event is sent before the call returns.
    EXPECT_THAT(ScreensOpened(), ElementsAre("RainforestScene from UIScene"));
    RunUntil([] { return platform::scene::SceneManager::GetActiveScene().Name() != "UIScene"; });
    // The load itself takes effect on the next frame, not inside the call.
    EXPECT_EQ(loop.FrameCount(), frame + 1);
    WaitForStartView();
    EXPECT_THAT(ShownViews(), ElementsAre("C"));
    EXPECT_THAT(ShownTransitions(), IsEmpty());
}

TEST_F(Navigation, HandOverValuesLiveOnUntilTheNextSceneSwitchAndTheSplashNeverReturns) {
    StartOnA();
    RegisterScene("Rainforest/RainforestScene", {.InitialView = "C"});
    ViewManager::OpenScene("Rainforest/RainforestScene", "B");
    WaitForStartView();
    ASSERT_EQ(platform::scene::SceneManager::GetActiveScene().Name(), "Rainforest/RainforestScene");
    // The empty view name overwrites the "B" handed over before, so the scene opens its initial
    // view "A".
    ViewManager::OpenScene("UIScene", {}, {}, std::make_shared<TextArgs>("back"));
    RunUntil([] { return platform::scene::SceneManager::GetActiveScene().Name() == "UIScene"; });
    WaitForStartView();
    EXPECT_EQ(ViewManager::PreviousSceneName(), "Rainforest/RainforestScene");
    EXPECT_THAT(ShownViews(), ElementsAre("A"));
    EXPECT_THAT(trace, ::testing::Contains(::testing::EndsWith("A.open(back)")));
    // The destination is sent without its location prefix, the scene being left with its full key.
    EXPECT_THAT(ScreensOpened(),
                ElementsAre("RainforestScene from UIScene", "UIScene from Rainforest/RainforestScene"));
}

struct KeyCase {
    const char* key;
    // The log line that shows which of the two loaders was used.
    const char* loadLine;
    const char* screen;
};

class SceneKeys : public Navigation, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SceneKeys, RainforestKeysAndUISceneAreBuiltInAndEveryOtherKeyIsContent) {
    const KeyCase& c = GetParam();
    StartOnA();
    const std::string key = c.key;
    // Content scenes need their download on the device before they can load. "UIScene" needs no
    // registration here, because `StartOnA` has already made it.
    if (key.starts_with("Arctic")) {
        auto download = platform::content::ContentDelivery::Current().Download("ArcticAll");
        ASSERT_TRUE(RunUntil([&] { return download.IsDone(); }, 60'000));
        ASSERT_TRUE(download.Succeeded());
        RegisterContentScene(key, "ArcticAll", {.InitialView = "C", .SceneLocation = Location::Arctic});
    } else if (key != "UIScene") {
        RegisterScene(key, {.InitialView = "C"});
    }
    ViewManager::OpenScene(key);
    EXPECT_TRUE(AnyLogContains(c.loadLine)) << c.loadLine;
    // Waiting for the scene's name to change would not work for "UIScene", which is reloaded under
    // the same name; a second navigator start shows the reload.
    ASSERT_TRUE(RunUntil([] { return NavigatorStarts() == 2; }));
    WaitForStartView();
    EXPECT_EQ(platform::scene::SceneManager::GetActiveScene().Name(), key);
    EXPECT_THAT(ShownViews(), ElementsAre(key == "UIScene" ? "A" : "C"));
    EXPECT_THAT(ScreensOpened(), ElementsAre(fmt::format("{} from UIScene", c.screen)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneKeys,
    ::testing::Values(
        KeyCase{"UIScene", "SceneManager.LoadScene(\"UIScene\")", "UIScene"},
        KeyCase{"Rainforest/RainforestScene", "SceneManager.LoadScene(\"Rainforest/RainforestScene\")",
                "RainforestScene"},
        KeyCase{"Rainforest/Literacy", "SceneManager.LoadScene(\"Rainforest/Literacy\")", "Literacy"},
        KeyCase{"Arctic/ArcticScene", "ContentDelivery.LoadSceneAsync(\"Arctic/ArcticScene\")",
                "ArcticScene"},
        KeyCase{"Arctic/Literacy", "ContentDelivery.LoadSceneAsync(\"Arctic/Literacy\")", "Literacy"}));

TEST_F(Navigation, ASceneThatCannotLoadIsLoggedAndTheScreenIsUncoveredAgain) {
    StartOnA();
    // Registered but not downloaded, so the load is bound to fail.
    RegisterContentScene("Arctic/ArcticScene", "ArcticAll", {.SceneLocation = Location::Arctic});
    const auto t0 = NowMs();
    ViewManager::OpenScene("Arctic/ArcticScene", {}, "FadeTransition");
    RunUntil([] { return ShownTransitions().empty(); });
    // 200 ms of cover and 200 ms of uncover: the failed load adds no time between them.
    EXPECT_EQ(NowMs(), t0 + 400);
    EXPECT_EQ(platform::scene::SceneManager::GetActiveScene().Name(), "UIScene");
    // The old view was neither closed nor hidden, so uncovering is enough to bring it back.
    EXPECT_THAT(ShownViews(), ElementsAre("A"));
    EXPECT_TRUE(AnyLogContains("ViewManager.OpenScene() Arctic/ArcticScene: "));
    EXPECT_TRUE(AnyLogContains("needs content 'ArcticAll', which is not on the device"));
}

TEST_F(Navigation, ASecondNavigatorInASceneIsReportedAndTakesOver) {
    StartOnA();
    auto& second = platform::ui::CreateUiObject("SecondNavigator");
    // In a running scene the component registers itself as it is added, so the checks can follow
    // directly.
    auto& navigator = second.AddComponent<ViewManager>();
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Error), ElementsAre("Multiple instances detected"));
    // The error does not stop the registration: the navigator added last receives the static
    // operations from here on.
    EXPECT_EQ(ViewManager::Instance(), &navigator);
}

}  // namespace
}  // namespace Ostrevan::testing

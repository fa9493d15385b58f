// The portrait canvas: opening and closing with the fade on every platform but Android, the orientation,
// the landscape view beneath, the close action, "Screen_Opened", and the refusals.

#include "shell/portrait_canvas.h"

#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "platform/device/device.h"
#include "platform/input/screen.h"
#include "shell/testing/shell_fixture.h"
#include "state/catalogues/colors.h"

namespace Ostrevan::testing {
namespace {

using platform::input::Screen;
using platform::input::ScreenOrientation;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs every test twice; the parameter is true for Android, where no fade takes place.
class Portrait : public ShellTest, public ::testing::WithParamInterface<bool> {
protected:
    bool Android() const { return GetParam(); }
    void SetUp() override {
        ShellTest::SetUp();
        if (Android())
            platform::device::Device::Current().Info.Platform = platform::device::PlatformKind::Android;
        // The platform is chosen before the scene starts, so start-up code already sees it. Take()
        // then discards what start-up traced, so each test begins with an empty trace.
        StartIn("UIScene", {.HasSplashView = false});
        Take();
    }
    /// The fade's length on this platform.
    std::int64_t Fade() const { return Android() ? 0 : 200; }
    static bool PortraitTransitionShown() {
        // The transition is hidden outside a fade, so the search must include inactive objects,
        // which the second argument asks for.
        auto* transition = platform::scene::GameObject::Find(PortraitCanvas::TransitionName, true);
        return transition->ActiveSelf();
    }
    std::vector<std::string> ShownPortraitViews() {
        std::vector<std::string> names;
        // The canvas's views can include transitions; they are filtered out so that a running fade
        // does not count as a shown view.
        for (auto* view : PortraitCanvas::Instance()->Views())
            if (view->ActiveSelf() && !IsTransition(*view)) names.push_back(view->Name());
        return names;
    }
};

TEST_P(Portrait, OpeningTurnsTheScreenAndShowsTheViewOverTheLandscapeOne) {
    // A different colour beforehand makes the later check for Purple prove that the opening sets
    // it.
    FadeTransition::SetFadeColor(Colors::Teal);
    const auto t0 = NowMs();
    std::vector<std::string> seen;
    // Samples the middle of the first half, 100 ms after the call. On Android this falls on t0
    // itself, and the sample is not checked.
    At(t0 + Fade() / 2, [&] { seen.push_back(fmt::format("covering {}", PortraitTransitionShown())); });
    PortraitCanvas::OpenCanvas("AuthView", std::make_shared<TextArgs>("signin"));
    // The opening runs up to its first wait inside the call, so the canvas is shown before any
    // time passes.
    EXPECT_TRUE(PortraitCanvas::IsOpen());
    EXPECT_EQ(FadeTransition::FadeColor(), Colors::Purple);
    RunUntil([&] { return !trace.empty(); });
    // The view opens once the screen is covered: at t0 + 200 with the fade, at t0 on Android.
    EXPECT_THAT(Take(), ElementsAre(fmt::format("{} AuthView.open(signin)", t0 + Fade())));
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::Width(), 1080);
    RunUntil([] { return !PortraitTransitionShown(); });
    // The second half takes another 200 ms, so the transition is gone at t0 + 400, or at t0 on
    // Android.
    EXPECT_EQ(NowMs(), t0 + 2 * Fade());
    if (!Android()) {
        EXPECT_THAT(seen, ElementsAre("covering true"));
    }
    EXPECT_THAT(ScreensOpened(), ElementsAre("AuthView from UIScene"));
    EXPECT_THAT(ShownPortraitViews(), ElementsAre("AuthView"));
    // The landscape screen stays shown and open beneath.
    EXPECT_THAT(ShownViews(), ElementsAre("A"));
}

TEST_P(Portrait, ClosingWithALandscapeViewSwitchesBehindTheFadeThenRunsTheCloseAction) {
    std::vector<std::string> closed;
    // The action records what it sees as it runs: the time, whether the canvas is open and which
    // landscape views are shown.
    PortraitCanvas::OpenCanvas("AccountView", nullptr, [&] {
        closed.push_back(fmt::format("{} closed {} {}", NowMs(), PortraitCanvas::IsOpen(),
                                     fmt::format("{}", ShownViews())));
    });
    // 500 ms outlasts both halves of the opening fade, 400 ms together, so the closing starts from
    // rest.
    RunMs(500);
    Take();
    FadeTransition::SetFadeColor(Colors::Teal);  // a landscape fade of another colour meanwhile
    const auto t0 = NowMs();
    PortraitCanvas::CloseCanvas("B", std::make_shared<TextArgs>("after"));
    EXPECT_EQ(FadeTransition::FadeColor(), Colors::Purple);
    if (!Android()) {
        const Color purple = Colors::Purple.ToColor();
        // The colour must have reached the transition's image already, not just the stored
        // setting. The two colour types differ, so it is compared component by component.
        EXPECT_EQ(platform::scene::GameObject::Find(PortraitCanvas::TransitionName, true)
                      ->GetComponent<platform::ui::Image>()
                      ->GetColor(),
                  (platform::scene::Color{purple.r, purple.g, purple.b, purple.a}));
    }
    RunUntil([&] { return !closed.empty(); });
    EXPECT_EQ(NowMs(), t0 + 2 * Fade());
    // All three happen at the covered moment, in this order: the landscape switch completes before
    // the portrait view closes.
    EXPECT_THAT(trace, ElementsAre(fmt::format("{} B.open(after)", t0 + Fade()),
                                   fmt::format("{} A.close", t0 + Fade()),
                                   fmt::format("{} AccountView.close", t0 + Fade())));
    // "false" and "B" show that the canvas was hidden and the switch done before the action ran.
    EXPECT_THAT(closed, ElementsAre(fmt::format("{} closed false [\"B\"]", t0 + 2 * Fade())));
    // The second event belongs to the landscape switch; the closing adds none of its own.
    EXPECT_THAT(ScreensOpened(), ElementsAre("AccountView from UIScene", "B from UIScene"));
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_THAT(ShownPortraitViews(), IsEmpty());
}

TEST_P(Portrait, ClosingWithoutAViewLeavesTheLandscapeScreenAlone) {
    int closes = 0;
    PortraitCanvas::OpenCanvas("AccountView", nullptr, [&] { ++closes; });
    RunMs(500);
    Take();
    PortraitCanvas::CloseCanvas();
    RunMs(500);
    EXPECT_EQ(closes, 1);
    // Only the end of the line is matched, as the time does not matter here. Being the sole entry,
    // it also shows that no landscape view was opened or closed.
    EXPECT_THAT(trace, ElementsAre(::testing::EndsWith("AccountView.close")));
    EXPECT_THAT(ShownViews(), ElementsAre("A"));
    EXPECT_THAT(ScreensOpened(), ElementsAre("AccountView from UIScene"));
    EXPECT_FALSE(PortraitCanvas::IsOpen());
}

TEST_P(Portrait, OpeningAnOpenCanvasOrClosingAClosedOneIsRefused) {
    // Three calls are queued without letting time pass: the closing finds the canvas closed, the
    // first opening succeeds, and the second is judged only after the first has finished.
    PortraitCanvas::CloseCanvas();
    PortraitCanvas::OpenCanvas("AuthView");
    PortraitCanvas::OpenCanvas("AccountView");
    RunMs(500);
    EXPECT_TRUE(LoggedInOrder({"PortraitCanvas.CloseCanvas() PortraitCanvas is not open",
                               "PortraitCanvas.OpenCanvas() PortraitCanvas is already open - use "
                               "PortraitCanvas.OpenView() to switch views"}));
    EXPECT_THAT(ShownPortraitViews(), ElementsAre("AuthView"));
    // The refused opening sends no event.
    EXPECT_THAT(ScreensOpened(), ElementsAre("AuthView from UIScene"));
}

TEST_P(Portrait, AViewTheCanvasDoesNotHoldStopsTheOpeningBeforeTheCanvasShows) {
    PortraitCanvas::OpenCanvas("Nowhere");
    RunMs(500);
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Error), ElementsAre("View 'Nowhere' not found"));
    EXPECT_FALSE(PortraitCanvas::IsOpen());
    // The start orientation is unchanged, because the opening ended before it reached the turn. A
    // closing would have left AutoRotation.
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_THAT(ScreensOpened(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Platforms, Portrait, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Android" : "Desktop"; });

}  // namespace
}  // namespace Ostrevan::testing

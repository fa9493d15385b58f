// The modal lifecycle on the clock: the fade-in and pop-in, the busy flag from the closing click to the
// end of the next opening, the fade-out before the callback, and clicks on the content that never reach
// the backdrop. Clicks go through the pointer layer.

#include "shell/modal_lifecycle.h"

#include <gmock/gmock.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/audio_manager.h"
#include "shell/modal_container.h"
#include "shell/testing/sound_fixture.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using platform::ui::RectTransform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A modal of the shell's kind: "Container/CloseButton" closes it with true; its backdrop records clicks.
class TestModal : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    TestModal() : lifecycle(*this) {}
    std::vector<std::string>* trace = nullptr;

    // The callback can be stored after the opening has begun, since only a close reads it. It is
    // called unchecked, so a test that closes by the button has to pass one.
    void OpenModal(std::function<void(bool)> onClose) {
        lifecycle.Open([this] { Record("init"); }, [this] { Record("voice-over"); });
        callback = std::move(onClose);
    }
    void OnPointerClick(platform::ui::PointerEventData&) override { Record("backdrop"); }
    ModalLifecycle lifecycle;

protected:
    void Awake() override {
        lifecycle.Setup();
        GetTransform()
            .Find("Container/CloseButton")
            ->GetGameObject()
            .GetComponent<platform::ui::Button>()
            ->OnClick()
            .AddListener(this, &TestModal::HandleCloseClick);
    }

private:
    // Records the click before asking the guard, so the trace also shows clicks that the modal
    // ignored.
    void HandleCloseClick() {
        Record("click");
        if (!lifecycle.BeginClick()) return;
        lifecycle.Close([this] { callback(true); });
    }
    // Stamps each entry with the clock, which lets one list check order and timing together.
    // `trace` must be set before the first entry.
    void Record(const std::string& what) { trace->push_back(fmt::format("{} {}", NowMs(), what)); }
    std::function<void(bool)> callback;
};

// Builds a full-screen modal with an 800 by 600 container and a 200 by 100 button inside it, and
// shares one trace between the modal's own entries and those of the tests' callbacks.
class Modals : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // BeginClick skips the tap sound when there is no audio manager, so the count of "Tap"
        // needs this one.
        Make<AudioManager>("AudioManager", [](AudioManager& a) {
            a.tapSound = TapSound(platform::media::AudioClip::Load("Tap"));
        });
        auto& canvas = platform::ui::CreateUiObject("Canvas");
        canvas.AddComponent<platform::ui::Canvas>();
        // Created inactive so that the modal's Awake waits for the final SetActive. By then
        // "Container/CloseButton" exists, which Awake looks up and uses without a check.
        auto& object = platform::ui::CreateUiObject("Modal", canvas, false);
        RectTransform::Of(object).Stretch();
        object.AddComponent<platform::ui::Image>();
        auto& container = platform::ui::CreateUiObject("Container", object);
        RectTransform::Of(container).SetSize({800, 600});
        container.AddComponent<platform::ui::Image>();
        // The click absorber under test: without a handler here, a click on the content would go
        // up to the modal and be recorded as "backdrop".
        container.AddComponent<Container>();
        auto& button = platform::ui::CreateUiObject("CloseButton", container);
        RectTransform::Of(button).SetSize({200, 100});
        button.AddComponent<platform::ui::Image>();
        button.AddComponent<platform::ui::Button>();
        modal = &object.AddComponent<TestModal>();
        modal->trace = &trace;
        // Runs Awake, whose Setup hides the modal again at once, so each test starts with it
        // closed and busy.
        object.SetActive(true);
    }
    void Open() {
        modal->OpenModal(
            [this](bool result) { trace.push_back(fmt::format("{} callback({})", NowMs(), result)); });
    }
    /// Clicks (press, then release a frame later) so that the release lands at `ms`.
    void ClickAt(std::int64_t ms, const char* path) {
        // The click itself takes the last 2 ms: for a release at 300 from time 0 the clock runs
        // 298 first. `ms` must therefore be at least 2 ahead of the clock.
        bench.RunMs(ms - 2 - NowMs());
        driver.Click(path);
    }
    TestModal* modal = nullptr;
    platform::ui::UiDriver driver;
    std::vector<std::string> trace;
};

// Opening at 10 rather than 0 shows that the times count from the opening: the fade ends at 10 +
// 200 = 210 and the pop-in at 10 + 400 = 410.
TEST_F(Modals, SetUpHidesTheModalAndItOpensWithAFadeAndAPopIn) {
    EXPECT_FALSE(modal->GetGameObject().ActiveSelf());
    EXPECT_TRUE(modal->lifecycle.IsBusy());
    bench.RunMs(10);
    Open();
    EXPECT_TRUE(modal->GetGameObject().ActiveSelf());
    std::vector<std::string> samples;
    auto sample = [&] {
        samples.push_back(fmt::format("{} alpha {} scale {}", NowMs(), modal->lifecycle.Canvas().Alpha(),
                                      modal->lifecycle.Container()->GetTransform().LocalScale().x));
    };
    // Taken before the clock moves: alpha and scale must be zero at once, or the modal would flash
    // at full size for a frame.
    sample();
    At(210, sample);
    At(410, sample);
    bench.RunMs(500);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0], "10 alpha 0 scale 0");
    // The pop-in is only half-way here, so the scale is still below 1 and just its leading "0." is
    // compared.
    EXPECT_THAT(samples[1], ::testing::StartsWith("210 alpha 1 scale 0."));
    EXPECT_EQ(samples[2], "410 alpha 1 scale 1");
    EXPECT_THAT(trace, ElementsAre("10 init", "410 voice-over"));
    EXPECT_FALSE(modal->lifecycle.IsBusy());
}

TEST_F(Modals, TheFadesAndThePopInFollowTheirCurves) {
    // Mid-way values: the fade-in is cubic ease-in, the pop-in and the fade-out cubic ease-out.
    std::vector<std::pair<float, float>> alphaAndScale;
    auto sample = [&] {
        alphaAndScale.emplace_back(modal->lifecycle.Canvas().Alpha(),
                                   modal->lifecycle.Container()->GetTransform().LocalScale().x);
    };
    Open();
    At(100, sample);  // the fade half-way, the pop-in a quarter of the way
    At(200, sample);  // the pop-in half-way
    // An empty callback is allowed; the modal is then just hidden.
    At(500, [this] { modal->lifecycle.Close({}); });
    At(600, sample);  // the fade-out half-way
    bench.RunMs(800);
    ASSERT_EQ(alphaAndScale.size(), 3u);
    // Ease-in follows t^3, so half-way gives 0.5^3 = 0.125. Ease-out follows 1 - (1 - t)^3, so a
    // quarter of the way gives 1 - 0.75^3, about 0.578, and half-way 0.875.
    EXPECT_NEAR(alphaAndScale[0].first, 0.125f, 1e-3);
    EXPECT_NEAR(alphaAndScale[0].second, 1 - 0.75f * 0.75f * 0.75f, 1e-3);
    EXPECT_NEAR(alphaAndScale[1].first, 1, 1e-6);
    EXPECT_NEAR(alphaAndScale[1].second, 0.875f, 1e-3);
    // The fade-out has done 0.875 of its way from 1 down to 0, which leaves 0.125.
    EXPECT_NEAR(alphaAndScale[2].first, 0.125f, 1e-3);
}

// Calls Close directly, because a click at 100 would be refused by the busy flag. The fade-out
// ends at 100 + 200 = 300, and the voice-over due at 400 must not appear.
TEST_F(Modals, AModalClosedWhileItIsStillOpeningNeverFinishesTheOpening) {
    Open();
    At(100,
       [this] { modal->lifecycle.Close([this] { trace.push_back(fmt::format("{} closed", NowMs())); }); });
    bench.RunMs(1000);
    EXPECT_THAT(trace, ElementsAre("0 init", "300 closed"));
    EXPECT_FALSE(modal->GetGameObject().ActiveSelf());
    EXPECT_TRUE(modal->lifecycle.IsBusy());
    // A fade-in still running beside the fade-out could have left another value here.
    EXPECT_EQ(modal->lifecycle.Canvas().Alpha(), 0);

    // The next opening runs whole.
    trace.clear();
    // The clock stands at 1000, so the new opening ends at 1400. It has a fresh number, and the
    // earlier close does not hold it back.
    Open();
    bench.RunMs(400);
    EXPECT_THAT(trace, ElementsAre("1000 init", "1400 voice-over"));
    EXPECT_FALSE(modal->lifecycle.IsBusy());
    EXPECT_EQ(modal->lifecycle.Container()->GetTransform().LocalScale().x, 1);
}

// The click at 300 comes before the pop-in ends at 400 and is ignored. The one at 600 closes the
// modal, and the one at 700 lands during the fade-out, when the button is still shown but the
// modal is busy. The callback follows at 600 + 200 = 800.
TEST_F(Modals, ClicksAreIgnoredUntilThePopInEndsAndAClickedTwiceModalClosesOnce) {
    Open();
    ClickAt(300, "CloseButton");
    ClickAt(600, "CloseButton");
    ClickAt(700, "CloseButton");
    bench.RunMs(1000);
    EXPECT_THAT(trace, ElementsAre("0 init", "300 click", "400 voice-over", "600 click", "700 click",
                                   "800 callback(true)"));
    EXPECT_FALSE(modal->GetGameObject().ActiveSelf());
    // Three clicks reached the button but one passed the guard, and the tap sound belongs to that
    // one.
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Tap"), 1u);
    // Busy from the closing click to the end of the next opening.
    EXPECT_TRUE(modal->lifecycle.IsBusy());
    Open();
    EXPECT_TRUE(modal->lifecycle.IsBusy());
    bench.RunMs(400);
    EXPECT_FALSE(modal->lifecycle.IsBusy());
}

TEST_F(Modals, ClicksOnTheContentNeverReachTheBackdrop) {
    Open();
    bench.RunMs(500);
    trace.clear();
    // The offset stays inside the 800 by 600 container but clear of the button, so the absorber is
    // what receives the click.
    driver.ClickAt(platform::ui::UiDriver::ScreenPosition("Container") + platform::scene::Vector2{300, 200});
    EXPECT_THAT(trace, IsEmpty());
    // Near the corner of the screen only the stretched modal lies under the pointer. This shows
    // that the empty trace above was not due to clicks getting lost.
    driver.ClickAt({20, 20});
    EXPECT_THAT(trace, ElementsAre(::testing::EndsWith("backdrop")));
}

// The order matters to a caller that awaits the close: the modal is hidden first, then the
// callback runs, then the task completes, all at 500 + 200 = 700.
TEST_F(Modals, TheTaskOfACloseCompletesOnceTheModalIsHiddenAndItsCallbackHasRun) {
    Open();
    bench.RunMs(500);
    auto closing = modal->lifecycle.CloseAsync([this] {
        trace.push_back(fmt::format("{} callback hidden {}", NowMs(), !modal->GetGameObject().ActiveSelf()));
    });
    closing.OnCompleted([this] { trace.push_back(fmt::format("{} completed", NowMs())); });
    std::string midway;
    // Cubic ease-out: half-way through the fade 1 - 0.5^3 of it is done.
    At(600,
       [&] { midway = fmt::format("{:.3f} {}", modal->lifecycle.Canvas().Alpha(), closing.IsCompleted()); });
    bench.RunMs(400);
    EXPECT_EQ(midway, "0.125 false");
    EXPECT_TRUE(closing.IsCompletedSuccessfully());
    EXPECT_THAT(trace, ElementsAre("0 init", "400 voice-over", "700 callback hidden true", "700 completed"));
}

// The modal is removed at 600, half-way through the fade. The clock then runs to 900, well past
// the fade's end at 700, so a callback that was merely late would be caught. The task has to end
// as cancelled, or its awaiter would wait for ever.
TEST_F(Modals, TheTaskOfACloseIsCancelledWhenTheModalIsRemovedDuringTheFade) {
    Open();
    bench.RunMs(500);
    bool called = false;
    auto closing = modal->lifecycle.CloseAsync([&called] { called = true; });
    bench.RunMs(100);
    platform::scene::Destroy(modal->GetGameObject());
    bench.RunMs(300);
    ASSERT_TRUE(closing.IsCompleted());
    EXPECT_TRUE(closing.IsCanceled());
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace Ostrevan::testing

// "UIScene" as built: its navigator and configuration, the transition views every switch and scene switch
// of the shell names, the portrait canvas, and the sounds the shell's screens play, each in the built-in
// manifest with its length.

#include "scenes/ui_scene.h"

#include <gmock/gmock.h>

#include "backend/global.h"
#include "platform/content/asset_catalog.h"
#include "platform/media/audio_log.h"
#include "platform/scene/camera.h"
#include "platform/ui/rect_transform.h"
#include "scenes/scenes.h"
#include "scenes/shell_sounds.h"
#include "shell/audio_manager.h"
#include "shell/testing/shell_fixture.h"

namespace Ostrevan::testing {
namespace {

using ::testing::ElementsAre;

// Loads the real scene by name and lets its start-up finish, so each test begins with a navigator
// at rest.
class BuiltUIScene : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A location other than the scene's own is set first, so that finding Rainforest later
        // proves the scene's configuration wrote it.
        Global::SetCurrentLocation(Location::Arctic);
        Scenes::LoadBuiltinAssets();
        Scenes::RegisterScenes();
        auto load = platform::scene::SceneManager::LoadSceneAsync(Scenes::UISceneName);
        // Completion and success are checked apart: a load that fails still completes, and the
        // second check then prints its exception.
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        ASSERT_TRUE(load.IsCompletedSuccessfully()) << platform::core::FullText(load.Exception());
        // The start view itself joins with the screens; the navigator has started once it stops switching.
        ASSERT_TRUE(RunUntil([this] {
            // All three must hold at once; a navigator that has not begun its first switch is not
            // switching either, so that condition alone could pass too early.
            return Completed() && LoggedStartingWith("After Auth.StartupTask") && !Navigator().IsSwitching();
        }));
    }
    // Gives the names in the navigator's own order, transitions included.
    static std::vector<std::string> ViewNames() {
        std::vector<std::string> names;
        for (auto* view : Navigator().Views()) names.push_back(view->Name());
        return names;
    }
};

TEST_F(BuiltUIScene, ItHoldsTheNavigatorAndEveryTransitionTheShellSwitchesBehind) {
    EXPECT_EQ(Global::CurrentLocation(), Location::Rainforest);
    EXPECT_TRUE(Navigator().HasSplashView);
    EXPECT_EQ(Navigator().InitialView, "CubSelectorView");
    // A superset is enough because the navigator holds the ordinary screens too: adding a screen
    // leaves this check alone, losing a transition fails it.
    EXPECT_THAT(ViewNames(), ::testing::IsSupersetOf(
                                 {"FadeTransition", "CubHubTransition", "RainforestTransition",
                                  "ArcticTransition", "CityTransition", "GreatBarrierReefTransition",
                                  "SerengetiTransition", "NewYorkCityTransition", "TahitiTransition"}));
    for (auto* view : Navigator().Views()) {
        // Only transitions need the interface that covers and uncovers the screen, and they must
        // rest inactive so that none lies over the first view.
        if (!IsTransition(*view)) continue;
        EXPECT_NE(view->GetComponent<ITransitionView>(), nullptr) << view->Name();
        EXPECT_FALSE(view->ActiveSelf()) << view->Name();
    }
    // Stops the test here on null, since the loop below dereferences the instance.
    ASSERT_NE(PortraitCanvas::Instance(), nullptr);
    EXPECT_FALSE(PortraitCanvas::IsOpen());
    std::vector<std::string> portraitViews;
    for (auto* view : PortraitCanvas::Instance()->Views()) portraitViews.push_back(view->Name());
    // This match is exact apart from order, so a new portrait view has to be added to the list.
    EXPECT_THAT(portraitViews,
                ::testing::UnorderedElementsAre(PortraitCanvas::TransitionName, "AuthView", "AccountView"));
}

// Runs after the fixture's start-up wait, so the black background must still hold at that point.
TEST_F(BuiltUIScene, ItsMainCameraIsTheOneTheSplashRecolours) {
    platform::scene::Camera* camera = platform::scene::Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Name(), "Main Camera");
    EXPECT_EQ(camera->BackgroundColor, platform::scene::Color::Black());
}

// Plays the sounds one after another and times each on the test's clock, so a wrong length or a
// name absent from the scene shows up under that sound's name.
TEST_F(BuiltUIScene, EverySoundTheShellsScreensPlayIsInTheSceneAndPlaysForItsManifestLength) {
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    for (std::string_view name : Scenes::UISceneSoundNames) {
        const double length = platform::content::AssetCatalog::Current().Sound(name).Length;
        EXPECT_GT(length, 0) << name;
        const auto start = NowMs();
        auto play = audio->PlaySoundAsync(std::string(name));
        ASSERT_TRUE(RunUntil([&] { return play.IsCompleted(); }, 120'000)) << name;
        EXPECT_TRUE(play.IsCompletedSuccessfully()) << name;
        // The expected time is worked out in float and cut to whole milliseconds, so 2.5 s gives
        // 2500. The comparison is exact, and the same sum in double could differ by a millisecond
        // for some lengths.
        EXPECT_EQ(NowMs() - start, static_cast<std::int64_t>(static_cast<float>(length) * 1000.0f)) << name;
    }
    // An unknown name logs a warning, so an empty list shows that each name was found.
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Warning), ::testing::IsEmpty());
    audio->PlayTapSound();
    audio->PlayConfirmationSound();
    for (RewardType type : EnumValues<RewardType>()) {
        Reward reward;
        reward.Type = type;
        // With one entry per type, 0 is the only array number that PlayRewardSoundAsync accepts in
        // this scene.
        EXPECT_EQ(audio->GetRewardSoundArrayLength(reward), 1) << ToString(type);
    }
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Tap"), 1u);
}

// Guards the names that screens pass as plain strings, which the compiler cannot check against the
// scene's list.
TEST_F(BuiltUIScene, TheSceneHoldsEverySoundTheShellPlaysByName) {
    // The names the shell's screens, modals and overlays play in "UIScene": the start-up screens, the
    // portrait sign-in, the parental gate, the countdown.
    const std::vector<std::string> shellSounds = {
        "Logo",           "MusicUI",    "Celebration",  "Welcome",    "StayInTheLoop",
        "LocationTahiti", "MusicIntro", "GrabAGrownUp", "ErrorSound", "Countdown"};
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    for (const std::string& name : shellSounds) {
        EXPECT_NE(audio->PlaySound(name), nullptr) << name;
        // The count need only be above zero, not grow: a sound that start-up left playing is not
        // started again.
        EXPECT_GT(platform::media::AudioLog::Current().CountOf(name), 0u) << name;
    }
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Warning), ::testing::IsEmpty());
}

// Measures the whole sequence from one start time: 750 ms to cover, 750 ms to uncover, then 200 ms
// for the fade, 1700 ms in all.
TEST_F(BuiltUIScene, TheCurtainsCoverTheScreenInAHalfEachAndTheTransitionsRunOnTheClock) {
    // Transitions rest inactive, so the lookup is told to include inactive objects, and the test
    // activates the object itself as no switch does it here.
    auto& transition = *platform::scene::GameObject::Find("ArcticTransition", true);
    transition.SetActive(true);
    auto* view = transition.GetComponent<ITransitionView>();
    const auto t0 = NowMs();
    auto cover = view->Before();
    ASSERT_TRUE(RunUntil([&] { return cover.IsCompleted(); }));
    EXPECT_EQ(NowMs(), t0 + 750);
    const auto left =
        platform::ui::RectTransform::Of(transition.GetTransform().Find("LeftCurtain")->GetGameObject())
            .GetWorldCorners();
    const auto right =
        platform::ui::RectTransform::Of(transition.GetTransform().Find("RightCurtain")->GetGameObject())
            .GetWorldCorners();
    // Corners 0 and 2 are opposite ones, so their x values are a curtain's left and right edges.
    // The halves meet at 960 with no gap or overlap across 1920.
    EXPECT_EQ(left[0].x, 0);
    EXPECT_EQ(left[2].x, 960);
    EXPECT_EQ(right[0].x, 960);
    EXPECT_EQ(right[2].x, 1920);
    auto uncover = view->After();
    ASSERT_TRUE(RunUntil([&] { return uncover.IsCompleted(); }));
    EXPECT_EQ(NowMs(), t0 + 1500);
    // Uncovered, the left curtain's right edge is at 0, so it lies just outside the screen.
    EXPECT_EQ(platform::ui::RectTransform::Of(transition.GetTransform().Find("LeftCurtain")->GetGameObject())
                  .GetWorldCorners()[2]
                  .x,
              0);

    auto& fade = *platform::scene::GameObject::Find("FadeTransition", true);
    fade.SetActive(true);
    auto fadeIn = fade.GetComponent<ITransitionView>()->Before();
    ASSERT_TRUE(RunUntil([&] { return fadeIn.IsCompleted(); }));
    EXPECT_EQ(NowMs(), t0 + 1700);
}

}  // namespace
}  // namespace Ostrevan::testing

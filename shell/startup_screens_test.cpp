// The start-up screens and overlays of "UIScene" as built, on the clock: the splash's timeline and route
// by account state, the intro video with its progress bar and skip button, the welcome screen's route,
// the notifications prompt and the new-location announcement, the countdown and the progress bar's width.
// The tests watch the creator open; views the scene does not hold get stand-ins that record how they
// were opened. The intro video leads to the sign-in screen on the portrait
// canvas.

#include <gmock/gmock.h>

#include "avatar/cub_creator_view.h"
#include "backend/global.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/media/audio_log.h"
#include "platform/media/video_player.h"
#include "platform/media/video_service.h"
#include "platform/scene/camera.h"
#include "platform/tween/easing.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/scenes.h"
#include "scenes/ui_scene.h"
#include "shell/audio_manager.h"
#include "shell/countdown_modal.h"
#include "shell/feature_modal.h"
#include "shell/intro_video_view.h"
#include "shell/messaging_modal.h"
#include "shell/testing/shell_fixture.h"
#include "shell/video_progress.h"
#include "state/catalogues/colors.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Stands in for a view this scene does not hold yet; records "{ms} {name}({args})".
class StandInView : public platform::scene::Component, public IViewOpen {
public:
    std::vector<std::string>* trace = nullptr;
    void OnViewOpen(ViewArgsPtr args) override {
        std::string text = "none";
        if (const auto* creator = dynamic_cast<const CubCreatorViewArgs*>(args.get()))
            text = fmt::format("creating {} {}", creator->IsCreating, ToString(creator->InitialPanel));
        else if (args)
            text = "other";
        trace->push_back(fmt::format("{} {}({})", NowMs(), Name(), text));
    }
};

class StartupScreens : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Scenes::LoadBuiltinAssets();
    }

    /// Loads "UIScene" as the run's first scene (with the stand-ins) and waits for the splash to open;
    /// `splashAt` is then the moment it opened.
    void Start() {
        platform::scene::SceneManager::RegisterScene(
            Scenes::UISceneName, [this](platform::scene::Scene& scene) {
                Scenes::BuildUIScene(scene);
                // The scene being built is not the active one yet: its objects are found from its roots.
                GameObject* views = nullptr;
                for (GameObject* root : scene.GetRootGameObjects())
                    if (root->Name() == "Canvas")
                        views = &root->GetTransform().Find("ViewManager")->GetGameObject();
                ASSERT_NE(views, nullptr);
                // Only for the views the scene does not hold yet.
                for (const char* name : {"CubCreatorView", "CubSelectorView"})
                    if (!views->GetTransform().Find(name))
                        MakeView(name, *views).AddComponent<StandInView>().trace = &trace;
            });
        WatchCreator();
        auto load = platform::scene::SceneManager::LoadSceneAsync(Scenes::UISceneName);
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        ASSERT_TRUE(load.IsCompletedSuccessfully()) << platform::core::FullText(load.Exception());
        ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"SplashView"}; }, 20'000));
        splashAt = NowMs();
    }
    /// Records "{ms} CubCreatorView(creating {bool} {panel})" in the frame the creator is shown, as the
    /// stand-ins do for the views this scene does not hold yet.
    void WatchCreator() {
        creatorWatch = bench.Loop().AddHook(platform::core::Phase::LateUpdate, 0, [this] {
            CubCreatorView* creator = CubCreatorView::Instance();
            const bool shown = creator && creator->GetGameObject().ActiveSelf();
            if (shown && !creatorShown)
                trace.push_back(
                    fmt::format("{} CubCreatorView(creating {} {})", NowMs(),
                                Object("Canvas/ViewManager/CubCreatorView/BackButton").ActiveSelf(),
                                ToString(creator->ActivePanel())));
            creatorShown = shown;
        });
    }
    /// Frames until the view is the shown one; its opening moment.
    std::int64_t WaitFor(const std::string& view, std::int64_t limitMs = 20'000) {
        EXPECT_TRUE(RunUntil([&] { return ShownViews() == std::vector<std::string>{view}; }, limitMs))
            << "shown: " << ::testing::PrintToString(ShownViews());
        return NowMs();
    }
    /// The intro video, opened by the splash of a signed-out start.
    std::int64_t StartAtIntro() {
        Start();
        return WaitFor("IntroVideoView");
    }
    /// A session of an earlier run on this device, restored at the start of this one.
    void SignedInEarlier(const std::string& email,
                         const std::vector<std::pair<std::string, std::int32_t>>& deviceCubs) {
        const auto created = App().Auth().CreateUserWithEmailAndPassword(email, Password);
        ASSERT_TRUE(Await(created));
        ASSERT_TRUE(created.IsCompletedSuccessfully()) << platform::core::FullText(created.Exception());
        if (!deviceCubs.empty()) WriteDeviceCubs(deviceCubs);
        RestartRun();
    }
    /// An app restart with the fixture's frames and the built-in assets. The new run has a loop of its
    /// own: the fixture's `loop` (and `At`) are the first run's.
    void RestartRun() {
        Restart();
        bench.Loop().SetFrameLength(platform::core::Milliseconds(1));
        Scenes::LoadBuiltinAssets();
    }

    static std::int64_t PlayedAt(const std::string& clip) {
        for (const auto& play : platform::media::AudioLog::Current().Plays())
            if (play.Clip == clip)
                return std::chrono::duration_cast<std::chrono::milliseconds>(play.StartsAt).count();
        return -1;
    }
    static const Sound& SoundNamed(const std::string& name) {
        for (const Sound& sound : AudioManager::Instance()->sounds)
            if (sound.name == name) return sound;
        throw std::runtime_error("no sound " + name);
    }
    /// The portrait canvas's shown view, or "closed".
    static std::string ShownPortraitView() {
        if (!PortraitCanvas::IsOpen() || !PortraitCanvas::Instance()->ActiveView()) return "closed";
        return PortraitCanvas::Instance()->ActiveView()->Name();
    }
    std::size_t ScreensOpenedNamed(const std::string& screen) {
        std::size_t count = 0;
        for (const auto& opened : ScreensOpened()) count += opened == screen + " from UIScene";
        return count;
    }
    static float ScaleX(const std::string& path) { return Object(path).GetTransform().LocalScale().x; }
    /// Clicks (press, then release a frame later) so that the release lands at `ms`.
    void ClickAt(std::int64_t ms, const std::string& path) {
        RunMs(ms - 2 - NowMs());
        driver.Click(path);
    }
    bool LoggedAt(platform::core::LogLevel level, const std::string& text) const {
        return Logged({level, text});
    }

    static constexpr const char* Password = "secret-pass";
    std::int64_t splashAt = 0;
    platform::core::Subscription creatorWatch;
    bool creatorShown = false;
    platform::ui::UiDriver driver;
};

// ---- the splash ----

TEST_F(StartupScreens, TheSplashShowsTheLogoPlaysItsSoundAndTurnsTheCameraPurpleOnItsTimeline) {
    Start();
    auto& logo =
        *Object("Canvas/ViewManager/SplashView/LogoSpine").GetComponent<platform::anim::UiSkeleton>();
    std::vector<std::string> samples;
    auto sample = [&] {
        const auto& c = logo.GetSkeleton().GetColor();
        const auto entry = logo.GetAnimationState().GetCurrent(0);
        const auto& bg = platform::scene::Camera::Main()->BackgroundColor;
        samples.push_back(fmt::format("{} logo {} {} {} {} anim {} camera {:.3f} {:.3f} {:.3f}",
                                      NowMs() - splashAt, c.R, c.G, c.B, c.A,
                                      entry ? entry->AnimationName() : "none", bg.r, bg.g, bg.b));
    };
    sample();
    for (std::int64_t ms : {99, 101, 199, 201, 3949, 3951}) At(splashAt + ms, sample);
    RunMs(3960);
    const Color purple = Colors::Purple.ToColor();
    const std::string camera = fmt::format("{:.3f} {:.3f} {:.3f}", purple.r, purple.g, purple.b);
    EXPECT_THAT(samples, ElementsAre("0 logo 0 0 0 0 anim none camera 0.000 0.000 0.000",
                                     "99 logo 0 0 0 0 anim none camera 0.000 0.000 0.000",
                                     "101 logo 0 0 0 0 anim animation camera 0.000 0.000 0.000",
                                     "199 logo 0 0 0 0 anim animation camera 0.000 0.000 0.000",
                                     "201 logo 1 1 1 1 anim animation camera 0.000 0.000 0.000",
                                     "3949 logo 1 1 1 1 anim animation camera 0.000 0.000 0.000",
                                     "3951 logo 1 1 1 1 anim animation camera " + camera));
    EXPECT_FALSE(logo.GetAnimationState().GetCurrent(0)->Loop());
    EXPECT_EQ(PlayedAt("Logo") - splashAt, 450);
    EXPECT_TRUE(LoggedInOrder({fmt::format("SplashView.OnViewOpen: LaunchCount {}", Global::LaunchCount()),
                               fmt::format("SplashView.OnViewOpen: MessagingModalFirstShownLaunchCount {}",
                                           Global::MessagingModalFirstShownLaunchCount())}));
    EXPECT_EQ(FadeTransition::FadeColor(), Colors::Purple);
}

TEST_F(StartupScreens, ASignedOutSplashRoutesToTheIntroVideoAt3950MsWhateverCubsTheDeviceHolds) {
    WriteDeviceCubs({{"Mia", 4}});
    Start();
    EXPECT_EQ(Auth::Status(), AuthStatus::UnAuthed);
    std::vector<std::string> covering;
    for (std::int64_t ms : {3949, 3951})
        At(splashAt + ms, [&] { covering.push_back(::testing::PrintToString(ShownTransitions())); });
    const std::int64_t introAt = WaitFor("IntroVideoView");
    EXPECT_THAT(covering, ElementsAre("{}", "{ \"FadeTransition\" }"));
    EXPECT_EQ(introAt - splashAt, 3950 + 200);
    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(StartupScreens, ASplashStillPendingAtItsRouteOpensTheIntroVideo) {
    MakeAccount(Staff("kim"));
    Start();
    // A sign-in under way when the splash routes: the state is pending, not signed in.
    At(splashAt + 3900, [] { platform::core::Forget(Auth::Login(Staff("kim"), Password)); });
    AuthStatus atRoute = AuthStatus::UnAuthed;
    At(splashAt + 3950, [&] { atRoute = Auth::Status(); });
    WaitFor("IntroVideoView");
    EXPECT_EQ(atRoute, AuthStatus::Pending);
    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(StartupScreens, ASignedInSplashTakesTheCubRoute) {
    struct Case {
        const char* name;
        const char* email;
        std::vector<std::pair<std::string, std::int32_t>> deviceCubs;
        std::string opened;
    };
    const Case cases[] = {
        {"no cubs", "ann", {}, "CubCreatorView(creating true Name)"},
        {"cubs", "ben", {{"Mia", 2}, {"Leo", 1}}, "CubSelectorView(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignedInEarlier(Staff(c.email), c.deviceCubs);
        trace.clear();
        Start();
        EXPECT_EQ(Auth::Status(), AuthStatus::Authed);
        const std::string view = c.opened.substr(0, c.opened.find('('));
        EXPECT_EQ(WaitFor(view), splashAt + 3950 + 200);
        // A stand-in also tells how it was opened.
        if (!trace.empty()) {
            EXPECT_THAT(trace, ElementsAre(fmt::format("{} {}", splashAt + 3950 + 200, c.opened)));
        }
        EXPECT_EQ(FadeTransition::FadeColor(), Colors::Purple);
        RestartRun();
    }
}

// ---- the intro video ----

TEST_F(StartupScreens, TheIntroVideoShowsItsClipFromPreparedAndItsBarFollowsTheFrames) {
    const std::int64_t introAt = StartAtIntro();
    auto& image =
        *Object("Canvas/ViewManager/IntroVideoView/Video/Player").GetComponent<platform::ui::RawImage>();
    auto& player = *Object("Canvas/ViewManager/IntroVideoView/Video/Player")
                        .GetComponent<platform::media::VideoPlayer>();
    auto& bar =
        platform::ui::RectTransform::Of(Object("Canvas/ViewManager/IntroVideoView/VideoProgress/Bar"));
    EXPECT_FALSE(IntroVideoView::Instance()->IsBusy());
    EXPECT_EQ(Alpha("Canvas/ViewManager/IntroVideoView/VideoProgress"), 1);
    EXPECT_FALSE(Object("Canvas/ViewManager/IntroVideoView/SkipButton").ActiveSelf());
    // Before the clip is prepared: the image in its own colour, the bar empty.
    EXPECT_EQ(image.GetColor(), platform::scene::Color::Black());
    EXPECT_EQ(bar.Width(), 0);
    ASSERT_TRUE(RunUntil([&] { return player.IsPrepared(); }));
    const std::int64_t preparedAt = NowMs();
    EXPECT_EQ(preparedAt - introAt, 100);
    EXPECT_EQ(image.GetColor(), platform::scene::Color::White());
    EXPECT_EQ(image.TextureSource(), "Intro");
    // 900 frames at 30 a second: half-way (15 s) the bar is half as wide as its track.
    RunMs(15'000);
    EXPECT_NEAR(bar.Width(), 1600.f * static_cast<float>(player.Frame()) / 899.f, 1e-3);
    EXPECT_NEAR(bar.Width(), 800, 3);
    EXPECT_EQ(image.CurrentFrame(), player.Frame());
}

TEST_F(StartupScreens, TheSkipButtonStaysHiddenFor8500MsThenFadesInAndASkipOpensTheSignIn) {
    const std::int64_t introAt = StartAtIntro();
    const std::string skip = "Canvas/ViewManager/IntroVideoView/SkipButton";
    std::vector<std::string> samples;
    auto sample = [&] {
        samples.push_back(
            fmt::format("{} {} {:.2f}", NowMs() - introAt, Object(skip).ActiveSelf(), Alpha(skip)));
    };
    for (std::int64_t ms : {8499, 8500, 8600, 8700}) At(introAt + ms, sample);
    RunMs(8800);
    EXPECT_THAT(samples, ElementsAre(::testing::StartsWith("8499 false"), "8500 true 0.00", "8600 true 0.50",
                                     "8700 true 1.00"));
    ClickAt(introAt + 9000, skip);
    auto& player = *Object("Canvas/ViewManager/IntroVideoView/Video/Player")
                        .GetComponent<platform::media::VideoPlayer>();
    EXPECT_TRUE(IntroVideoView::Instance()->IsBusy());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Tap"), 1u);
    RunMs(1'000);
    EXPECT_EQ(ShownPortraitView(), "AuthView");
    // A second press while busy does nothing; the stopped video never reaches its end.
    driver.Click(skip);
    RunMs(30'000);
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Tap"), 1u);
    EXPECT_EQ(ScreensOpenedNamed("AuthView"), 1u);
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Error), IsEmpty());
}

TEST_F(StartupScreens, TheEndOfTheClipOpensTheSignInWithoutATap) {
    const std::int64_t introAt = StartAtIntro();
    auto& player = *Object("Canvas/ViewManager/IntroVideoView/Video/Player")
                        .GetComponent<platform::media::VideoPlayer>();
    ASSERT_TRUE(RunUntil([&] { return IntroVideoView::Instance()->IsBusy(); }, 40'000));
    // Prepared at 100 ms, 30 s of clip.
    EXPECT_EQ(NowMs() - introAt, 30'100);
    EXPECT_FALSE(player.IsPlaying());
    RunMs(1'000);
    EXPECT_EQ(ShownPortraitView(), "AuthView");
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Error), IsEmpty());
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Tap"), 0u);
}

TEST_F(StartupScreens, AVideoErrorOnlyLogsItsLineAndTheSkipButtonStillComes) {
    platform::media::VideoService::Current().FailPrepare("Intro", "codec not supported");
    const std::int64_t introAt = StartAtIntro();
    RunMs(8600);
    EXPECT_TRUE(LoggedAt(platform::core::LogLevel::Error, "errorReceived: codec not supported"));
    EXPECT_EQ(ShownViews(), std::vector<std::string>{"IntroVideoView"});
    EXPECT_EQ(platform::ui::RectTransform::Of(Object("Canvas/ViewManager/IntroVideoView/VideoProgress/Bar"))
                  .Width(),
              0);
    EXPECT_TRUE(Object("Canvas/ViewManager/IntroVideoView/SkipButton").ActiveSelf());
    EXPECT_LT(NowMs() - introAt, 8700);
}

TEST_F(StartupScreens, LeavingTheIntroVideoCancelsItsPendingSkipButtonAndAReopeningPlaysFromTheStart) {
    const std::int64_t introAt = StartAtIntro();
    RunMs(2000);
    ViewManager::OpenView("CubSelectorView");
    RunMs(2000);
    ViewManager::OpenView("IntroVideoView");
    const std::int64_t reopenedAt = WaitFor("IntroVideoView");
    const std::string skip = "Canvas/ViewManager/IntroVideoView/SkipButton";
    auto& player = *Object("Canvas/ViewManager/IntroVideoView/Video/Player")
                        .GetComponent<platform::media::VideoPlayer>();
    std::vector<std::string> samples;
    // The first opening's showing would have come at 8500 ms after it.
    for (std::int64_t at : {introAt + 8600, reopenedAt + 8499, reopenedAt + 8501})
        At(at,
           [&, at] { samples.push_back(fmt::format("{} {}", at - reopenedAt, Object(skip).ActiveSelf())); });
    RunMs(120);
    EXPECT_LT(player.Frame(), 3);
    EXPECT_EQ(platform::ui::RectTransform::Of(Object("Canvas/ViewManager/IntroVideoView/VideoProgress/Bar"))
                  .Width(),
              0);
    RunMs(8500);
    EXPECT_THAT(samples,
                ElementsAre(fmt::format("{} false", introAt + 8600 - reopenedAt), "8499 false", "8501 true"));
}

// ---- the welcome screen ----

TEST_F(StartupScreens, TheWelcomeScreenCelebratesAfter500MsAndTakesTheCubRoute8000MsLater) {
    StartAtIntro();
    ViewManager::OpenView("WelcomeView");
    const std::int64_t welcomeAt = WaitFor("WelcomeView");
    WaitFor("CubCreatorView");
    // The route starts 8500 ms after the opening; the creator opens behind the 200 ms cover, to its music.
    EXPECT_THAT(PlaysSince(welcomeAt), ElementsAre("500 Celebration", "500 Welcome", "8700 MusicUI"));
    EXPECT_THAT(trace,
                ElementsAre(fmt::format("{} CubCreatorView(creating true Name)", welcomeAt + 8500 + 200)));
}

// ---- the notifications prompt ----

TEST_F(StartupScreens, ThePromptIgnoresTapsUntilItHasPoppedInAndAnswersOnceByItsButtons) {
    StartAtIntro();
    struct Case {
        const char* button;
        const char* answer;
    };
    for (const Case c : {Case{"SubmitButton", "true"}, Case{"CloseButton", "false"}}) {
        SCOPED_TRACE(c.button);
        std::vector<std::string> answers;
        RunMs(6000);  // past the end of an earlier "StayInTheLoop"
        const std::int64_t openedAt = NowMs();
        MessagingModal::OpenModal(
            [&](bool answer) { answers.push_back(fmt::format("{} {}", NowMs() - openedAt, answer)); });
        EXPECT_TRUE(MessagingModal::Instance()->IsBusy());
        const std::string path = std::string("Modals/MessagingModal/Container/") + c.button;
        ClickAt(openedAt + 300, path);
        // A click on the backdrop does nothing.
        RunMs(openedAt + 450 - NowMs());
        driver.ClickAt({20, 20});
        EXPECT_THAT(PlaysSince(openedAt), ElementsAre("400 StayInTheLoop"));
        ClickAt(openedAt + 600, path);
        ClickAt(openedAt + 700, path);
        RunMs(300);
        EXPECT_THAT(answers, ElementsAre(fmt::format("800 {}", c.answer)));
        EXPECT_FALSE(Object("Modals/MessagingModal").ActiveSelf());
    }
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Tap"), 2u);
}

// ---- the new-location announcement ----

TEST_F(StartupScreens, TheAnnouncementBobsItsPinPopsItsStickerSpeaksWaitsAndClosesByItself) {
    StartAtIntro();
    const std::string pin = "Modals/FeatureModal/Container/Mask/Pin";
    const std::string sticker = "Modals/FeatureModal/Container/Sticker";
    const float pinY = Object(pin).GetTransform().LocalPosition().y;
    int called = 0;
    const std::int64_t openedAt = NowMs();
    FeatureModal::OpenModal([&] { ++called; });
    EXPECT_EQ(ScaleX(sticker), 0);
    std::vector<float> pinRise, stickerScale;
    auto samplePin = [&] { pinRise.push_back(Object(pin).GetTransform().LocalPosition().y - pinY); };
    // Cubic ease-out half-way up: 1 - 0.5^3 of the rise; at the top after 1 s, back down after 2 s.
    At(openedAt + 500, samplePin);
    At(openedAt + 1000, samplePin);
    At(openedAt + 2000, samplePin);
    // The sticker starts 100 ms after the pop-in ends (400 ms) and is half-way at 700 ms.
    for (std::int64_t ms : {499, 700, 900})
        At(openedAt + ms, [&] { stickerScale.push_back(ScaleX(sticker)); });
    RunMs(1000);
    EXPECT_FALSE(FeatureModal::Instance()->IsBusy());
    RunMs(1100);
    ASSERT_EQ(pinRise.size(), 3u);
    EXPECT_NEAR(pinRise[0], 200 * 0.875f, 0.5f);
    EXPECT_NEAR(pinRise[1], 200, 0.01f);
    EXPECT_NEAR(pinRise[2], 0, 0.01f);
    EXPECT_THAT(stickerScale, ElementsAre(0, ::testing::FloatNear(0.875f, 1e-3f), 1));
    // "LocationTahiti" (6 s) from the end of the pop-in, then 4000 ms, then the 200 ms fade-out.
    EXPECT_THAT(PlaysSince(openedAt), ElementsAre("400 LocationTahiti"));
    RunMs(openedAt + 10'399 - NowMs());
    EXPECT_EQ(Alpha("Modals/FeatureModal"), 1);
    RunMs(101);
    EXPECT_TRUE(FeatureModal::Instance()->IsBusy());
    EXPECT_NEAR(Alpha("Modals/FeatureModal"), 0.125f, 1e-3);
    RunMs(110);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(Object("Modals/FeatureModal").ActiveSelf());
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Tap"), 0u);
}

TEST_F(StartupScreens, ClosingTheAnnouncementDuringItsVoiceOverStopsTheSoundAndCallsBackOnce) {
    StartAtIntro();
    for (const char* how : {"backdrop", "Modals/FeatureModal/Container/CloseButton"}) {
        SCOPED_TRACE(how);
        int called = 0;
        const std::int64_t openedAt = NowMs();
        FeatureModal::OpenModal([&] { ++called; });
        RunMs(2000);
        ASSERT_TRUE(SoundNamed("LocationTahiti").IsPlaying());
        if (std::string(how) == "backdrop")
            driver.ClickAt({20, 20});
        else
            driver.Click(how);
        EXPECT_FALSE(SoundNamed("LocationTahiti").IsPlaying());
        EXPECT_FALSE(platform::tween::Tween::IsTweening(Object("Modals/FeatureModal/Container/Mask/Pin")));
        RunMs(100);
        EXPECT_NEAR(Alpha("Modals/FeatureModal"), 0.125f, 0.05f);
        RunMs(15'000);
        EXPECT_EQ(called, 1);
        EXPECT_FALSE(Object("Modals/FeatureModal").ActiveSelf());
        std::vector<std::string> plays = PlaysSince(openedAt);
        // Meanwhile the intro clip ends and the sign-in screen starts its music.
        std::erase_if(plays, [](const std::string& play) { return play.ends_with(" MusicIntro"); });
        EXPECT_THAT(plays, ElementsAre("400 LocationTahiti", ::testing::EndsWith(" Tap")));
    }
}

// ---- the countdown ----

TEST_F(StartupScreens, TheCountdownPunchesThreeDigitsCallsBackAt3sAndFadesOut) {
    StartAtIntro();
    const std::string overlay = "Modals/CountdownModal";
    const std::string number = "Modals/CountdownModal/Number";
    EXPECT_FALSE(Object(overlay).ActiveSelf());
    const std::int64_t openedAt = NowMs();
    std::vector<std::int64_t> calls;
    CountdownModal::OpenModal([&] { calls.push_back(NowMs() - openedAt); });
    EXPECT_TRUE(Object(overlay).ActiveSelf());
    auto digit = [&] { return Object(number).GetComponentInChildren<platform::ui::Text>(true)->GetText(); };
    std::vector<std::string> samples;
    // A tenth into each punch the scale is on the punch curve towards 1.3; each punch ends back at 1.
    for (std::int64_t ms : {100, 999, 1100, 2100, 2999, 3000, 3499, 3600, 3700})
        At(openedAt + ms, [&, ms] {
            samples.push_back(fmt::format("{} {} {:.3f} {:.3f} {}", ms, digit(), ScaleX(number),
                                          Alpha(overlay), Object(overlay).ActiveSelf()));
        });
    RunMs(100);
    // A second opening during the count is ignored.
    CountdownModal::OpenModal([&] { calls.push_back(-1); });
    RunMs(3700);
    const float punched = 1 + 0.3f * platform::tween::Evaluate(platform::tween::Ease::Punch, 0.1f);
    const float fadeHalf = 1 - (1 - 0.5f * 0.5f * 0.5f);
    EXPECT_THAT(
        samples,
        ElementsAre(fmt::format("100 3 {:.3f} 1.000 true", punched), ::testing::StartsWith("999 3 "),
                    fmt::format("1100 2 {:.3f} 1.000 true", punched),
                    fmt::format("2100 1 {:.3f} 1.000 true", punched), ::testing::StartsWith("2999 1 "),
                    "3000 1 1.000 1.000 true", "3499 1 1.000 1.000 true",
                    fmt::format("3600 1 1.000 {:.3f} true", fadeHalf), "3700 1 1.000 0.000 false"));
    EXPECT_THAT(calls, ElementsAre(3000));
    EXPECT_TRUE(
        LoggedAt(platform::core::LogLevel::Warning, "CountdownModal.OpenModal() called while counting"));
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Countdown"), 1u);
}

// ---- the progress bar ----

TEST_F(StartupScreens, TheProgressBarIsAsWideAsItsShareOfTheFrames) {
    StartAtIntro();
    auto& progress = *Object("Canvas/ViewManager/IntroVideoView/VideoProgress").GetComponent<VideoProgress>();
    auto& bar =
        platform::ui::RectTransform::Of(Object("Canvas/ViewManager/IntroVideoView/VideoProgress/Bar"));
    const float height = bar.Size().y;
    struct Case {
        std::int64_t max, value;
        float width;
    };
    for (const Case c : {Case{100, -5, 0}, Case{100, 0, 0}, Case{100, 25, 400}, Case{3, 1, 1600.f / 3},
                         Case{100, 100, 1600}, Case{100, 250, 1600}, Case{0, 50, 0}}) {
        progress.Max = c.max;
        progress.SetValue(c.value);
        EXPECT_FLOAT_EQ(bar.Width(), c.width) << c.max << " " << c.value;
        EXPECT_EQ(bar.Size().y, height);
    }
}

}  // namespace
}  // namespace Ostrevan::testing

// The level-complete modal in its developer scene, an activity stand-in whose "FinishButton" opens it:
// the opening without a fact and with one (timed through the whole narration), the play-again close and
// its callback, the location card's way back to the location scene, the scrolling strip, a new fact and
// the cub's current look at each opening, the pin's bob over several openings, the steps left out for
// missing content, and a scene with two modals or none.

#include "avatar/success_modal.h"

#include <gmock/gmock.h>

#include <cmath>
#include <optional>
#include <set>

#include "avatar/testing/creator_fixture.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/media/audio_clip.h"
#include "platform/tween/easing.h"
#include "platform/ui/image.h"
#include "scenes/cub_selector_screens.h"
#include "scenes/level_complete_scene.h"
#include "state/cub.h"
#include "state/cub_list.h"
#include "state/cub_store.h"

namespace Ostrevan::testing {
namespace {

using platform::tween::Ease;
using platform::tween::Evaluate;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::Info;
using testing_support::Warning;

const std::string View = "Canvas/ViewManager/LevelCompleteTestView";
const std::string Modal = "Canvas/SuccessModal";
const std::string Menu = Modal + "/Menu";
const std::string Cards = Menu + "/Cards";
const std::string PlayAgainCard = Cards + "/PlayAgainCard";
const std::string EnvCard = Cards + "/EnvCard";
const std::string PlayAgain = PlayAgainCard + "/PlayAgainButton";
const std::string LocationButton = EnvCard + "/LocationButton";
const std::string Pin = PlayAgainCard + "/Mask/Pin";
const std::string Strip = EnvCard + "/Mask/Scene";
const std::string Facts = Modal + "/Facts/FactsContainer";
const std::string RainforestScene = "Rainforest/RainforestScene";

/// The time the play-again card takes to arrive after the menu shows: 0.4 s delay, 0.8 s rise.
constexpr std::int64_t CardsArriveMs = 1200;

Scenes::SuccessModalContent WithoutFact() {
    Scenes::SuccessModalContent content = Scenes::LevelCompleteSceneContent();
    content.IncludeFact = false;
    return content;
}

class SuccessModalTest : public CreatorScreensTest {
protected:
    void SetUp() override {
        CreatorScreensTest::SetUp();
        Scenes::RegisterScenes();
        // Stands for the location scene the location card leads back to.
        RegisterScene(RainforestScene, FixtureScene{.HasSplashView = false, .Views = {"A"}});
    }

    /// Loads the developer scene (its modal holding `content`, the shipped one when none) with two cubs on
    /// the device, the first one selected.
    void Start(std::optional<Scenes::SuccessModalContent> content = std::nullopt,
               std::function<void(platform::scene::Scene&)> alsoBuild = {}) {
        WriteDeviceCubs({{"Mia", 12}, {"Leo", 3}});
        const auto name = std::string(Scenes::LevelCompleteSceneName);
        if (content || alsoBuild)
            platform::scene::SceneManager::RegisterScene(
                name, [content, alsoBuild](platform::scene::Scene& scene) {
                    Scenes::MakeLevelCompleteScene(content ? *content : Scenes::LevelCompleteSceneContent());
                    if (alsoBuild) alsoBuild(scene);
                });
        auto load = platform::scene::SceneManager::LoadSceneAsync(name);
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        ASSERT_TRUE(load.IsCompletedSuccessfully()) << platform::core::FullText(load.Exception());
        WaitForStartView();
        ASSERT_TRUE(RunUntil([] { return CubStore::Cubs() && CubStore::Cubs()->Count() == 2; }));
        CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
        RunMs(100);
    }

    /// Presses "Finish" as the activity's level ends; the moment the modal opened.
    std::int64_t Finish() {
        driver.Click(View + "/FinishButton");
        return NowMs();
    }
    void RunTo(std::int64_t ms) { RunMs(ms - NowMs()); }

    static float Y(const std::string& path) { return Object(path).GetTransform().LocalPosition().y; }
    static float X(const std::string& path) { return Object(path).GetTransform().LocalPosition().x; }
    static float ImageAlpha(const std::string& path) {
        return Object(path).GetComponent<platform::ui::Image>()->GetColor().a;
    }
    static SuccessModal& TheModal() { return *Object(Modal).GetComponent<SuccessModal>(); }
    /// The shown fact's name, or none while none is shown.
    static std::string ShownFact() {
        std::string shown = "none";
        const auto& container = Object(Facts).GetTransform();
        for (std::size_t i = 0; i < container.ChildCount(); ++i)
            if (container.GetChild(i).GetGameObject().ActiveSelf()) {
                if (shown != "none") return "more than one";
                shown = container.GetChild(i).GetGameObject().Name();
            }
        return shown;
    }
    /// What the host plays on its talking track.
    static std::string HostTalk() {
        auto entry = Object(Modal + "/Facts/Host")
                         .GetComponent<platform::anim::UiSkeleton>()
                         ->GetAnimationState()
                         .GetCurrent(SuccessModal::TalkTrack);
        if (!entry) return "none";
        return entry->IsEmptyAnimation() ? "mixing out" : entry->AnimationName();
    }
    std::size_t PlayAgains() const { return Count(Info("LevelCompleteTestView: play again 1")); }
    /// The narration's length in whole milliseconds, as the manifest gives it.
    static std::int64_t NarrationMs(const std::string& fact) {
        const std::string sound = "SuccessModal" + fact;
        return static_cast<std::int64_t>(platform::media::AudioClip::Load(sound).LengthSeconds() * 1000);
    }
    /// A cubic ease-out tween from `from` to `to` at `share` of its time.
    static float OutCubicAt(float from, float to, float share) {
        return from + (to - from) * Evaluate(Ease::OutCubic, share);
    }
};

TEST_F(SuccessModalTest, WithoutAFactTheBackdropFadesInTheCardsFlyInAndTheButtonsWakeAtOnePointTwoSeconds) {
    Start(WithoutFact());
    EXPECT_FALSE(Shown(Modal));
    const std::int64_t at = Finish();
    EXPECT_TRUE(Shown(Modal));
    EXPECT_FLOAT_EQ(Alpha(Modal), 1);
    EXPECT_TRUE(Shown(Menu));
    EXPECT_FALSE(Shown(Modal + "/Facts"));
    EXPECT_FALSE(Shown(Modal + "/BackgroundOverlay"));
    // The menu's backdrop, linearly over 0.4 s.
    RunTo(at + 200);
    EXPECT_NEAR(Alpha(Menu + "/MenuBackground"), 0.5f, 0.02f);
    // The play-again card sets off after 0.4 s, the location card after 0.5 s.
    RunTo(at + 398);
    EXPECT_FLOAT_EQ(Y(PlayAgainCard), -1000);
    EXPECT_FLOAT_EQ(Alpha(Cards), 0);
    RunTo(at + 450);
    EXPECT_GT(Y(PlayAgainCard), -1000);
    EXPECT_FLOAT_EQ(Y(EnvCard), -1000);
    // Mid-way, both on the cubic ease-out curve; the cards' fade too (0.7 s after 0.5 s).
    RunTo(at + 800);
    EXPECT_NEAR(Y(PlayAgainCard), OutCubicAt(-1000, 0, 0.5f), 4);
    RunTo(at + 850);
    EXPECT_NEAR(Alpha(Cards), OutCubicAt(0, 1, 0.5f), 0.01f);
    RunTo(at + 900);
    EXPECT_NEAR(Y(EnvCard), OutCubicAt(-1000, 0, 0.5f), 4);

    // A press before the play-again card has arrived does nothing; one after it closes the modal.
    ClickAt(at + CardsArriveMs - 50, PlayAgain);
    EXPECT_TRUE(TheModal().IsBusy());
    RunTo(at + CardsArriveMs + 1);
    EXPECT_FALSE(TheModal().IsBusy());
    EXPECT_FLOAT_EQ(Y(PlayAgainCard), 0);
    EXPECT_THAT(PlaysSince(at), Contains(fmt::format("{} LevelComplete", CardsArriveMs)));
    RunMs(300);
    EXPECT_TRUE(Shown(Modal));
    EXPECT_EQ(PlayAgains(), 0u);
    driver.Click(PlayAgain);
    RunMs(400);
    EXPECT_FALSE(Shown(Modal));
    EXPECT_EQ(PlayAgains(), 1u);
}

TEST_F(SuccessModalTest, WithAFactTheButtonsWaitForHalfASecondTheWholeNarrationASecondAndTheCards) {
    Start();
    const std::int64_t at = Finish();
    const std::string fact = ShownFact();
    ASSERT_THAT(fact, ::testing::StartsWith("Fact"));
    const std::string card = Facts + "/" + fact + "/Background";
    EXPECT_FALSE(Shown(Menu));
    EXPECT_FALSE(Shown(Modal + "/BackgroundOverlay"));
    // The fact fades in linearly over 0.4 s.
    RunTo(at + 200);
    EXPECT_NEAR(ImageAlpha(card), 0.5f, 0.02f);
    RunTo(at + 498);
    EXPECT_FALSE(Shown(Modal + "/BackgroundOverlay"));
    EXPECT_EQ(HostTalk(), "none");
    // At 500 ms the backdrop shows, the host talks and the narration plays to its end.
    RunTo(at + 502);
    EXPECT_TRUE(Shown(Modal + "/BackgroundOverlay"));
    EXPECT_EQ(HostTalk(), "buildMouthLoop");
    EXPECT_THAT(PlaysSince(at), Contains(fmt::format("500 SuccessModal{}", fact)));
    const std::int64_t narrated = at + 500 + NarrationMs(fact);
    // Meanwhile the fact's card breathes, linearly from 1 to 1.2 over 8 s.
    RunTo(at + 4000);
    EXPECT_NEAR(Object(card).GetTransform().LocalScale().x, 1.1f, 0.002f);
    RunTo(narrated - 2);
    EXPECT_EQ(HostTalk(), "buildMouthLoop");
    // The host falls silent over 0.2 s.
    RunTo(narrated + 100);
    EXPECT_EQ(HostTalk(), "mixing out");
    RunTo(narrated + 300);
    EXPECT_EQ(HostTalk(), "none");
    // A second later the fact fades out (0.4 s) and the menu shows over the fact's backdrop.
    const std::int64_t menuAt = narrated + 1000;
    RunTo(menuAt - 2);
    EXPECT_FALSE(Shown(Menu));
    EXPECT_FLOAT_EQ(ImageAlpha(card), 1);
    RunTo(menuAt + 200);
    EXPECT_TRUE(Shown(Menu));
    EXPECT_NEAR(ImageAlpha(card), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(Alpha(Menu + "/MenuBackground"), 0);
    EXPECT_TRUE(Shown(Modal + "/BackgroundOverlay"));
    // Every press until the cards have arrived is ignored.
    ClickAt(menuAt + CardsArriveMs - 30, PlayAgain);
    ClickAt(menuAt + CardsArriveMs - 10, LocationButton);
    RunMs(400);
    EXPECT_TRUE(Shown(Modal));
    EXPECT_THAT(ScreensOpened(), IsEmpty());
    driver.Click(PlayAgain);
    RunMs(400);
    EXPECT_FALSE(Shown(Modal));
    EXPECT_EQ(PlayAgains(), 1u);
}

TEST_F(SuccessModalTest, PlayAgainRunsTheCallbackOnceAfterTheFadeOutAndTheLocationButtonThenDoesNothing) {
    Start(WithoutFact());
    const std::int64_t at = Finish();
    ClickAt(at + CardsArriveMs + 20, PlayAgain);
    const std::int64_t pressed = NowMs();
    driver.Click(PlayAgain);
    driver.Click(LocationButton);
    // The fade-out is cubic ease-out over 0.2 s; the callback waits for its end and the hiding.
    RunTo(pressed + 100);
    EXPECT_TRUE(Shown(Modal));
    EXPECT_NEAR(Alpha(Modal), OutCubicAt(1, 0, 0.5f), 0.02f);
    EXPECT_EQ(PlayAgains(), 0u);
    RunTo(pressed + 201);
    EXPECT_FALSE(Shown(Modal));
    EXPECT_EQ(PlayAgains(), 1u);
    RunMs(2000);
    EXPECT_EQ(PlayAgains(), 1u);
    EXPECT_FALSE(LoggedStartingWith("LevelCompleteTestView: play again 2"));
    EXPECT_THAT(ScreensOpened(), IsEmpty());
    EXPECT_FALSE(AnyLogContains("RainforestScene"));
}

TEST_F(SuccessModalTest, TheLocationCardReturnsToTheLocationSceneAndNeverRunsTheCallback) {
    Start(WithoutFact());
    const std::int64_t at = Finish();
    ClickAt(at + CardsArriveMs + 20, LocationButton);
    driver.Click(PlayAgain);
    // Behind the location's curtain, and the switch is told as a screen of its own.
    RunMs(50);
    EXPECT_THAT(ShownTransitions(), ElementsAre("RainforestTransition"));
    ASSERT_TRUE(RunUntil([this] { return !ScreensOpened().empty(); }, 5000));
    EXPECT_THAT(ScreensOpened(), ElementsAre("RainforestScene from LevelCompleteScene"));
    EXPECT_TRUE(Logged(Info(R"(SceneManager.LoadScene("Rainforest/RainforestScene"))")));
    ASSERT_TRUE(RunUntil(
        [] { return platform::scene::SceneManager::GetActiveScene().Name() == RainforestScene; }, 5000));
    RunMs(500);
    EXPECT_FALSE(LoggedStartingWith("LevelCompleteTestView: play again"));
}

TEST_F(SuccessModalTest, TheStripMovesEightAtEveryFixedStepAndWrapsWithinHalfAnImage) {
    Start(WithoutFact());
    Finish();
    const float width = 1600;
    std::vector<float> steps;
    float last = X(Strip);
    // 4 s: 200 fixed steps, 1600 px, so the strip wraps at least once.
    for (int ms = 0; ms < 4000; ++ms) {
        RunMs(1);
        const float x = X(Strip);
        if (x != last) steps.push_back(x - last);
        last = x;
        ASSERT_LE(std::fabs(x), width / 2) << "after " << ms << " ms";
    }
    EXPECT_NEAR(static_cast<double>(steps.size()), 200, 2);
    int wraps = 0;
    for (float step : steps) {
        if (std::fabs(step - (8 - width)) < 0.01f)
            ++wraps;
        else
            EXPECT_FLOAT_EQ(step, 8);
    }
    EXPECT_GE(wraps, 1);
    // Hidden, it stands still.
    ClickAt(NowMs() + 2, PlayAgain);
    RunMs(300);
    ASSERT_FALSE(Shown(Modal));
    const float hidden = X(Strip);
    RunMs(500);
    EXPECT_FLOAT_EQ(X(Strip), hidden);
}

TEST_F(SuccessModalTest, EachOpeningPicksAFactAnewAndShowsTheSelectedCubAsItLooksNow) {
    Start();
    platform::core::RunContext::Current().Rand().Seed(21);
    auto& avatar = *Object(EnvCard + "/Mask/CubUI").GetComponent<CubSkeleton>();
    std::set<std::string> shown;
    for (int opening = 0; opening < 6; ++opening) {
        if (opening == 3) CubStore::SelectedCub()->HeadSkinName = "Head/boy2";
        Finish();
        const std::string fact = ShownFact();
        ASSERT_THAT(fact, ::testing::StartsWith("Fact"));
        shown.insert(fact);
        ASSERT_TRUE(RunUntil([] { return !TheModal().IsBusy(); }, 20'000));
        ASSERT_NE(avatar.GetSkeleton(), nullptr);
        const bool boy = avatar.GetSkeleton()->GetSkin()->Contains("Head/boy2");
        EXPECT_EQ(boy, opening >= 3) << "opening " << opening;
        driver.Click(PlayAgain);
        ASSERT_TRUE(RunUntil([] { return !Shown(Modal); }));
    }
    EXPECT_GE(shown.size(), 2u);
    EXPECT_EQ(Count(Info("LevelCompleteTestView: play again 6")), 1u);
}

TEST_F(SuccessModalTest, ThePinBobsFromItsOwnHeightAtEveryOpeningAndDoesNotDrift) {
    Start(WithoutFact());
    const float home = Y(Pin);
    for (int opening = 0; opening < 3; ++opening) {
        const std::int64_t at = Finish();
        EXPECT_NEAR(Y(Pin), home, 0.5f) << "opening " << opening;
        // Linearly to 50 over a second and back.
        RunTo(at + 500);
        EXPECT_NEAR(Y(Pin), (home + SuccessModal::PinHeight) / 2, 1.5f) << "opening " << opening;
        RunTo(at + 1000);
        EXPECT_NEAR(Y(Pin), SuccessModal::PinHeight, 1.5f) << "opening " << opening;
        // Closed while the pin is on its way down, opened again at once.
        ClickAt(at + CardsArriveMs + 300, PlayAgain);
        ASSERT_TRUE(RunUntil([] { return !Shown(Modal); }));
        RunMs(100);
    }
    const std::int64_t at = Finish();
    RunTo(at + 2000);
    EXPECT_NEAR(Y(Pin), home, 1.5f);
}

/// Content whose defects the opening steps round.
struct MissingPart {
    const char* Name;
    Scenes::SuccessModalContent Content;
    /// The lines the opening logs.
    std::vector<std::string> Lines;
    /// When the menu shows after the opening.
    std::int64_t MenuMs;
    /// Whether the menu's own backdrop fades in (as without a fact).
    bool MenuBackdrop;
};

void PrintTo(const MissingPart& part, std::ostream* out) {
    *out << part.Name;
}

class SuccessModalMissingPart : public SuccessModalTest, public ::testing::WithParamInterface<MissingPart> {};

TEST_P(SuccessModalMissingPart, TheOpeningLogsAndLeavesOutTheStep) {
    Start(GetParam().Content);
    const std::int64_t at = Finish();
    if (GetParam().MenuMs > 0) {
        RunTo(at + GetParam().MenuMs - 2);
        EXPECT_FALSE(Shown(Menu));
    }
    RunTo(at + GetParam().MenuMs + 200);
    EXPECT_TRUE(Shown(Menu));
    EXPECT_NEAR(Alpha(Menu + "/MenuBackground"), GetParam().MenuBackdrop ? 0.5f : 0, 0.02f);
    for (const std::string& line : GetParam().Lines) EXPECT_EQ(Count(Warning(line)), 1u) << line;
    ASSERT_TRUE(RunUntil([] { return !TheModal().IsBusy(); }, 5000));
    EXPECT_NEAR(NowMs() - at, GetParam().MenuMs + CardsArriveMs, 2);
    driver.Click(PlayAgain);
    RunMs(300);
    EXPECT_EQ(PlayAgains(), 1u);
    EXPECT_THAT(Exceptions(), IsEmpty());
}

Scenes::SuccessModalContent SilentFactWithoutTalkingHost() {
    Scenes::SuccessModalContent content;
    content.IncludeFact = true;
    content.Facts = {{"FactSilent", "A fact nobody reads out.", ""}};
    // The cub's skeleton has no talking loop.
    content.HostSkeleton = "Cub";
    return content;
}

Scenes::SuccessModalContent NoFactsNoHost() {
    Scenes::SuccessModalContent content;
    content.IncludeFact = true;
    return content;
}

INSTANTIATE_TEST_SUITE_P(
    Content, SuccessModalMissingPart,
    ::testing::Values(MissingPart{"SilentFactAndMuteHost",
                                  SilentFactWithoutTalkingHost(),
                                  {"SuccessModal.OpenModal() the host has no talking loop",
                                   "SuccessModal.OpenModal() no narration for FactSilent"},
                                  SuccessModal::BeforeOverlayMs + SuccessModal::AfterNarrationMs,
                                  false},
                      MissingPart{"NoFactAtAll",
                                  NoFactsNoHost(),
                                  {"SuccessModal.OpenModal() no fact in the facts container"},
                                  0,
                                  true}),
    [](const ::testing::TestParamInfo<MissingPart>& info) { return std::string(info.param.Name); });

TEST_F(SuccessModalTest, ASecondModalIsReportedAndTakesOver) {
    Start(WithoutFact(), [](platform::scene::Scene& scene) {
        platform::scene::GameObject* canvas = nullptr;
        AudioManager* audio = nullptr;
        for (platform::scene::GameObject* root : scene.GetRootGameObjects()) {
            if (root->Name() == "Canvas") canvas = root;
            if (auto* service = root->GetComponent<AudioManager>()) audio = service;
        }
        ASSERT_TRUE(canvas && audio);
        Scenes::MakeSuccessModal(*canvas, *audio, WithoutFact()).GetGameObject().SetName("SecondModal");
    });
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Error), Contains("Multiple instances detected"));
    Finish();
    EXPECT_TRUE(Shown("Canvas/SecondModal"));
    EXPECT_FALSE(Shown(Modal));
}

TEST_F(SuccessModalTest, WithoutAModalTheCallbackRunsAtOnce) {
    Start(WithoutFact());
    auto load = platform::scene::SceneManager::LoadSceneAsync(std::string(Scenes::CubTestSceneName));
    ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
    int ran = 0;
    SuccessModal::OpenModal([&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Error),
                Contains("SuccessModal.OpenModal() no level-complete modal in the scene"));
}

}  // namespace
}  // namespace Ostrevan::testing

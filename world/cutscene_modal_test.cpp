// The location cutscene in the Rainforest scene, on the virtual clock: the opening's fade, the host's
// idle and talking line, the cards rising, keep exploring with its callback after the fade-out, back to
// the globe without it, the busy guard, the scrolling picture, the turning globe card with its pins and
// haze, and a bank without a host line.

#include "world/cutscene_modal.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/skeleton_renderer.h"
#include "platform/media/audio_clip.h"
#include "platform/tween/easing.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/cutscene_parts.h"
#include "scenes/rainforest_scene.h"
#include "scenes/scenes.h"
#include "shell/testing/shell_fixture.h"
#include "shell/view_manager.h"
#include "state/cub_store.h"
#include "world/earth_card.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using platform::tween::Ease;
using platform::tween::Evaluate;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing_support::Warning;

// These paths are built from one another, so a renamed parent object needs a change in one
// constant only.
const std::string SceneName(Scenes::RainforestSceneName);
const std::string Modal = "Canvas/CutsceneModal";
const std::string Host = Modal + "/Host";
const std::string Cards = Modal + "/Cards";
const std::string EnvCard = Cards + "/EnvCard";
const std::string EarthCardPath = Cards + "/EarthCard";
const std::string Strip = EnvCard + "/Mask/Scene";
const std::string Globe = EarthCardPath + "/Globe";

/// From the cards' showing: the keep-exploring card arrives after 0.05 s and 0.8 s.
constexpr std::int64_t EnvCardArrivesMs = 850;
/// From a keep-exploring tap to the callback: 0.5 s wait and the 0.2 s fade.
constexpr std::int64_t CloseMs = 700;

// The expected value of an ease-out tween after `share` of its time. Half-way the cubic curve has
// covered 1 - 0.5³ = 0.875, so a fade from 0 to 1 stands at 0.875, one from 1 to 0 at 0.125 and a
// rise from -1000 to 0 at -125.
float OutCubicAt(float from, float to, float share) {
    return from + (to - from) * Evaluate(Ease::OutCubic, share);
}

class CutsceneTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Scenes::LoadBuiltinAssets();
        Scenes::RegisterScenes();
        // Stands for the globe's scene.
        RegisterScene("UIScene",
                      FixtureScene{.HasSplashView = false, .Views = {"A", "LocationSelectorView"}});
    }

    /// The started app with a selected cub, and the Rainforest scene (its cutscene holding `content`) as
    /// the run's first scene.
    void Start(const Scenes::CutsceneModalContent& content = Scenes::RainforestCutscene()) {
        // The builder keeps its own copy of `content`, since it runs when the scene loads and
        // again on a later LoadScene, when the argument of Start may be gone.
        platform::scene::SceneManager::RegisterScene(SceneName, [content](platform::scene::Scene& scene) {
            Scenes::BuildRainforestScene(scene);
            // The shipped cutscene makes way for the one under test.
            for (GameObject* root : scene.GetRootGameObjects())
                if (root->Name() == "Canvas") {
                    GameObject& shipped = root->GetTransform().Find("CutsceneModal")->GetGameObject();
                    // Renaming frees the path "Canvas/CutsceneModal", so that lookups by `Modal`
                    // find the modal made from `content` and not the shipped one.
                    shipped.SetName("ShippedCutsceneModal");
                    shipped.SetActive(false);
                    Scenes::MakeCutsceneModal(*root, content);
                }
        });
        // The cub is written before the app starts and selected once the store has it, because an
        // opening dresses its card's cub as the selected one. The scene is loaded last for the
        // same reason.
        WriteDeviceCubs({{"Mia", 4}});
        ASSERT_TRUE(StartApp());
        ASSERT_TRUE(RunUntil([] { return CubStore::Cubs() && CubStore::Cubs()->size() == 1; }));
        CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
        LoadScene();
    }
    void LoadScene() {
        auto load = platform::scene::SceneManager::LoadSceneAsync(SceneName);
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        ASSERT_TRUE(load.IsCompletedSuccessfully()) << platform::core::FullText(load.Exception());
        RunMs(100);
    }

    /// Opens the cutscene as the director does; the moment it opened.
    std::int64_t Open() {
        // Counting the calls, instead of setting a flag, lets the tests catch a callback that runs
        // twice.
        CutsceneModal::OpenModal([this] { ++keptExploring; });
        return NowMs();
    }
    /// Opens it and runs until the cards show; the moment they did.
    std::int64_t OpenToCards() {
        Open();
        // The wait is generous because the spoken line is picked at random and its length moves
        // the moment the cards appear.
        EXPECT_TRUE(RunUntil([] { return Shown(Cards); }, 20000));
        return NowMs();
    }
    // Takes a moment on the clock, not a duration, so that checks made on the way do not shift
    // later ones. The moment must not have passed yet.
    void RunTo(std::int64_t ms) { RunMs(ms - NowMs()); }

    static float Y(const std::string& path) { return Object(path).GetTransform().LocalPosition().y; }
    static CutsceneModal& TheModal() { return *Object(Modal).GetComponent<CutsceneModal>(); }
    /// What the host plays on a track: an animation, "mixing out" or "none".
    static std::string HostTrack(int track) {
        // A track with nothing on it has no entry, while one that is mixing out holds an empty
        // animation. The two are told apart so that a test can see the mouth leaving and not
        // merely gone.
        auto entry =
            Object(Host).GetComponent<platform::anim::UiSkeleton>()->GetAnimationState().GetCurrent(track);
        if (!entry) return "none";
        return entry->IsEmptyAnimation() ? "mixing out" : entry->AnimationName();
    }
    static std::int64_t LengthMs(const std::string& clip) {
        // Rounds to whole milliseconds so that a clip's length can be added to clock times: 2.3456
        // s becomes 2346.
        return static_cast<std::int64_t>(
            std::llround(platform::media::AudioClip::Load(clip).LengthSeconds() * 1000));
    }

    platform::ui::UiDriver driver;
    int keptExploring = 0;
};

// Follows one opening along its whole timeline. Each stage starts from the end of the one before,
// so a changed duration in the modal shifts all the later moments here.
TEST_F(CutsceneTest, TheHostSaysOneOfItsLinesAndThenBothCardsRise) {
    Start();
    EXPECT_FALSE(Shown(Modal));
    const std::int64_t opened = Open();
    EXPECT_TRUE(Shown(Modal));
    EXPECT_FALSE(Shown(Cards));

    // Half of the 0.2 s fade, where the eased alpha is 0.875 and not 0.5.
    At(opened + 100, [] { EXPECT_NEAR(Alpha(Modal), OutCubicAt(0, 1, 0.5f), 0.02f); });
    At(opened + 200, [] { EXPECT_FLOAT_EQ(Alpha(Modal), 1); });
    // The host starts only when the modal has faded in, so its idle is looked for just after 200
    // ms.
    At(opened + 201, [] { EXPECT_EQ(HostTrack(CutsceneModal::IdleTrack), "buildIdle"); });
    // The host's 0.4 s fade began at 200 ms, so this is its middle.
    At(opened + 400, [] { EXPECT_NEAR(Alpha(Host), OutCubicAt(0, 1, 0.5f), 0.02f); });
    // The talk is due at 600 ms: the 200 ms fade and then TalkDelayMs. One millisecond earlier the
    // track must still be empty.
    At(opened + 599, [] { EXPECT_EQ(HostTrack(CutsceneModal::TalkTrack), "none"); });
    RunTo(opened + 601);
    EXPECT_EQ(HostTrack(CutsceneModal::TalkTrack), "buildMouthLoop");
    const auto plays = PlaysSince(opened);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_THAT(plays[0], StartsWith("600 CutsceneRainforestIntro"));
    // A play reads as its time, a space and the clip's name. Dropping the four characters of "600
    // " leaves the name, whose length gives the end of whichever line was picked.
    const std::int64_t lineEnds = opened + 600 + LengthMs(plays[0].substr(4));

    At(lineEnds - 1, [] { EXPECT_EQ(HostTrack(CutsceneModal::TalkTrack), "buildMouthLoop"); });
    At(lineEnds + 1, [] { EXPECT_EQ(HostTrack(CutsceneModal::TalkTrack), "mixing out"); });
    // The 0.8 s wait has just run out, so the host is still fully visible; 100 ms later its 0.2 s
    // fade is half done, at 0.125.
    At(lineEnds + 800, [] { EXPECT_FLOAT_EQ(Alpha(Host), 1); });
    At(lineEnds + 900, [] { EXPECT_NEAR(Alpha(Host), OutCubicAt(1, 0, 0.5f), 0.02f); });
    At(lineEnds + 999, [] {
        EXPECT_TRUE(Shown(Host));
        EXPECT_FALSE(Shown(Cards));
    });
    RunTo(lineEnds + 1000);
    EXPECT_FALSE(Shown(Host));
    EXPECT_TRUE(Shown(Cards));
    EXPECT_TRUE(LoggedStartingWith("cardPos: "));
    const std::int64_t cards = NowMs();

    // Both cards rise from below, the keep-exploring one first; the group fades in.
    EXPECT_FLOAT_EQ(Y(EnvCard), -1000);
    EXPECT_FLOAT_EQ(Y(EarthCardPath), -1000);
    // The card's delay of 50 ms plus half of its 800 ms rise, which puts it near -125.
    At(cards + 50 + 400, [] { EXPECT_NEAR(Y(EnvCard), OutCubicAt(-1000, 0, 0.5f), 2); });
    At(cards + 150 + 400, [] {
        EXPECT_NEAR(Y(EarthCardPath), OutCubicAt(-1000, 0, 0.5f), 2);
        // The group also waits 150 ms but fades for 700 ms, so 400 ms into it the share is 4/7 and
        // the alpha about 0.92.
        EXPECT_NEAR(Alpha(Cards), OutCubicAt(0, 1, 400.0f / 700), 0.02f);
    });
    // The instruction belongs to the card's arrival at 50 + 800 = 850 ms, so nothing may be heard
    // one millisecond before.
    At(cards + EnvCardArrivesMs - 1, [cards] { EXPECT_THAT(PlaysSince(cards), IsEmpty()); });
    // The last movement, the globe card's, ends at 150 + 800 = 950 ms, so by now everything rests.
    RunTo(cards + 1000);
    EXPECT_FLOAT_EQ(Y(EnvCard), 0);
    EXPECT_FLOAT_EQ(Y(EarthCardPath), 0);
    EXPECT_FLOAT_EQ(Alpha(Cards), 1);
    EXPECT_THAT(PlaysSince(cards), ElementsAre(fmt::format("{} CutsceneInstruction", EnvCardArrivesMs)));
    EXPECT_EQ(keptExploring, 0);
}

TEST_F(CutsceneTest, KeepExploringFadesTheModalOutAndThenRunsTheCallbackOnceFromEitherButton) {
    Start();
    // The second pass opens the same modal again after it has closed, so it also checks that a new
    // opening lifts the busy state and shows the modal anew.
    for (const std::string& button : {EnvCard, EnvCard + "/Button"}) {
        SCOPED_TRACE(button);
        keptExploring = 0;
        OpenToCards();
        // Lets both cards finish rising before the tap.
        RunMs(1000);
        driver.Click(button);
        const std::int64_t tapped = NowMs();
        EXPECT_TRUE(TheModal().IsBusy());
        // A second tap, on either card, does nothing: no sound, no scene switch, no second callback.
        driver.Click(EarthCardPath);
        driver.Click(button);
        // One tap sound for three clicks: the busy check comes before the sound, so refused taps
        // are silent.
        EXPECT_THAT(PlaysSince(tapped), ElementsAre("0 Tap"));
        // The close waits 500 ms and then fades for 200 ms; 600 ms is the middle of that fade.
        At(tapped + 500 + 100, [] { EXPECT_NEAR(Alpha(Modal), OutCubicAt(1, 0, 0.5f), 0.02f); });
        At(tapped + CloseMs - 5, [this] {
            EXPECT_EQ(keptExploring, 0);
            EXPECT_TRUE(Shown(Modal));
        });
        RunTo(tapped + CloseMs + 5);
        EXPECT_EQ(keptExploring, 1);
        EXPECT_FALSE(Shown(Modal));
        // More time passes to show that the callback does not run again, and the scene name below
        // shows that the refused tap on the globe card did not take effect later.
        RunMs(500);
        EXPECT_EQ(keptExploring, 1);
        EXPECT_EQ(platform::scene::SceneManager::GetActiveScene().Name(), SceneName);
    }
}

TEST_F(CutsceneTest, BackToTheGlobeOpensTheGlobeScreenWithoutTheCallbackFromEitherButton) {
    Start();
    for (const std::string& button : {EarthCardPath, EarthCardPath + "/Button"}) {
        SCOPED_TRACE(button);
        // The previous pass ended in "UIScene", so each pass loads the Rainforest scene afresh.
        LoadScene();
        keptExploring = 0;
        OpenToCards();
        RunMs(1000);
        // The list of opened screens grows over both passes, so the check compares with its size
        // before the tap.
        const std::size_t screens = ScreensOpened().size();
        driver.Click(button);
        const std::int64_t tapped = NowMs();
        EXPECT_THAT(PlaysSince(tapped), ElementsAre("0 Tap"));
        ASSERT_TRUE(
            RunUntil([] { return platform::scene::SceneManager::GetActiveScene().Name() == "UIScene"; }));
        WaitForStartView();
        EXPECT_THAT(ShownViews(), ElementsAre("LocationSelectorView"));
        EXPECT_EQ(ScreensOpened().size(), screens + 1);
        // Longer than CloseMs, so a callback wrongly started by this tap would have run by now.
        RunMs(1000);
        EXPECT_EQ(keptExploring, 0);
    }
}

TEST_F(CutsceneTest, ThePictureStripScrollsWhileShownAndWrapsByOnePictureWidth) {
    Start();
    const float start = Object(Strip).GetTransform().LocalPosition().x;
    RunMs(500);
    // Hidden, it stands still.
    EXPECT_FLOAT_EQ(Object(Strip).GetTransform().LocalPosition().x, start);
    OpenToCards();
    std::vector<float> xs;
    for (int step = 0; step < 150; ++step) {
        // 20 ms is one physics step, so neighbouring readings differ by a single movement and a
        // wrap shows up as one backward jump.
        RunMs(20);
        xs.push_back(Object(Strip).GetTransform().LocalPosition().x);
    }
    int wraps = 0;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const float moved = xs[i] - xs[i - 1];
        if (moved < 0) {
            ++wraps;
            // The wrapping step still moves 8 units before it goes back one picture width of 1600:
            // from 796 the strip reaches 804, past 800, and lands on -796, a change of -1592.
            EXPECT_FLOAT_EQ(moved, 8 - 1600);
        } else {
            EXPECT_FLOAT_EQ(moved, 8);
        }
        EXPECT_LE(std::abs(xs[i]), 800);
    }
    EXPECT_GE(wraps, 1);
}

TEST_F(CutsceneTest, TheGlobeCardTurnsItsMapAndShrinksAndHidesThePinsNearItsRim) {
    Start();
    OpenToCards();
    auto& card = *Object(Globe).GetComponent<EarthCard>();
    platform::scene::Transform& map = Object(Globe + "/Mask/Content").GetTransform();
    const float mapStart = map.LocalPosition().x;
    RunMs(200);
    // One unit per physics step: ten steps in 200 ms.
    EXPECT_NEAR(map.LocalPosition().x - mapStart, 10, 1);

    // The pins hang under the moving map, so it is stopped to keep them where the test puts them.
    card.Speed = 0;
    // The mask's radius of 260 is in local units; the card measures pins in world space, so the
    // scale is applied here too.
    const float R = 260 * Object(Globe).GetTransform().LossyScale().x;
    const float r = 0.95f * R;
    const platform::scene::Vector3 centre = Object(Globe).GetTransform().Position();
    struct Case {
        const char* pin;
        float distance;
        float scale;
        bool shown;
    };
    // Scale falls linearly in squared distance between r and R. Pin2 sits where the square is
    // midway: with R = 1, r² is 0.9025, the middle 0.95125 and the distance about 0.975, giving
    // 0.5. Pin3 lies exactly on the rim, which already counts as hidden.
    const Case cases[] = {
        {"Pin0", 0.5f * r, 1, true},
        {"Pin1", r * 0.999f, 1, true},
        {"Pin2", std::sqrt((r * r + R * R) / 2), 0.5f, true},
        {"Pin3", R, 0, false},
        {"Pin4", 1.2f * R, 0, false},
    };
    for (const Case& c : cases)
        Object(Globe + "/Mask/Content/Pins/" + c.pin)
            .GetTransform()
            .SetPosition({centre.x + c.distance, centre.y, centre.z});
    // Two physics steps, so the card has worked with the new positions before they are checked.
    RunMs(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        GameObject& pin = Object(Globe + "/Mask/Content/Pins/" + c.pin);
        EXPECT_EQ(pin.ActiveSelf(), c.shown);
        if (c.shown) {
            EXPECT_NEAR(pin.GetTransform().LocalScale().x, c.scale, 0.01f);
        }
    }
}

TEST_F(CutsceneTest, TheGlobeCardsHazeBreathesFromItsFirstFrame) {
    Start();
    const std::int64_t cards = OpenToCards();
    // The haze is started by the card's Start, which needs a frame after the cards are shown.
    RunFrames(1);
    // 7.5 s towards 1.1 with an ease-in-out cubic: half-way at 3.75 s.
    At(cards + 3751, [] {
        EXPECT_NEAR(Object(Globe + "/Haze").GetTransform().LocalScale().x,
                    1 + 0.1f * Evaluate(Ease::InOutCubic, 0.5f), 0.01f);
    });
    // The haze reaches 1.1 after 7.5 s and takes as long to return, so it is back at 1 after 15 s.
    At(cards + 7502, [] { EXPECT_NEAR(Object(Globe + "/Haze").GetTransform().LocalScale().x, 1.1f, 0.01f); });
    At(cards + 15003, [] { EXPECT_NEAR(Object(Globe + "/Haze").GetTransform().LocalScale().x, 1, 0.01f); });
}

TEST_F(CutsceneTest, ABankWithoutAHostLineSkipsTheTalkAndStillOffersTheCards) {
    Scenes::CutsceneModalContent silent = Scenes::RainforestCutscene();
    // The lines must be removed before Start, which builds the modal from this content.
    silent.Lines.clear();
    Start(silent);
    const std::int64_t opened = Open();
    ASSERT_TRUE(RunUntil([] { return Shown(Cards); }, 5000));
    EXPECT_EQ(HostTrack(CutsceneModal::TalkTrack), "none");
    EXPECT_FALSE(Shown(Host));
    EXPECT_TRUE(Logged(Warning("CutsceneModal.StartModal() no line beginning with 'Intro'")));
    // The host leaves as it does after a line: 0.8 s and its 0.2 s fade after the 0.6 s of its entrance.
    EXPECT_EQ(NowMs(), opened + 600 + 1000);
    // The cards need 950 ms to settle; after that the choice must work as it does after a spoken
    // line.
    RunMs(1000);
    driver.Click(EnvCard);
    RunMs(CloseMs + 5);
    EXPECT_EQ(keptExploring, 1);
    EXPECT_FALSE(Shown(Modal));
}

}  // namespace
}  // namespace Ostrevan::testing

// The cub hub, its star button and the badge and card collections in the real "UIScene": the opening
// signed out and signed in (waiting for the first reward snapshot), the 10 s wave, the buttons and where
// their screens lead back, back without a back action, the collections' grids from the cub's rewards,
// and the location director's cutscene notifications.

#include "avatar/cub_hub_view.h"

#include <gmock/gmock.h>

#include "avatar/cub_creator_view.h"
#include "avatar/reward_collection_view.h"
#include "avatar/star_button.h"
#include "avatar/testing/creator_fixture.h"
#include "platform/core/task_helpers.h"
#include "platform/ui/image.h"
#include "shell/view_manager.h"
#include "state/cub_store.h"
#include "world/location_manager.h"

namespace Ostrevan::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing_support::Error;

const std::string Hub = "Canvas/ViewManager/CubHubView";

/// Records the director's cutscene notifications in order.
struct CutsceneListener : platform::scene::Component {
    std::vector<std::string> heard;
    void Opened() { heard.push_back("opened"); }
    void Closed() { heard.push_back("closed"); }
};

class HubTest : public CreatorScreensTest {
protected:
    /// Signed out with two cubs on the device, the first selected; `withDirector` puts a location
    /// director in the scene with a listener on its notifications.
    void StartWithCubs(bool withDirector = false) {
        WriteDeviceCubs({{"Mia", 40}, {"Leo", 7}});
        Start("IntroVideoView", DirectorSetUp(withDirector));
        if (withDirector) ListenToDirector();
        SelectFirstCub();
    }
    void SelectFirstCub() {
        CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
        RunMs(100);
    }
    std::function<void(platform::scene::Scene&)> DirectorSetUp(bool withDirector) {
        if (!withDirector) return {};
        return [](platform::scene::Scene&) {
            platform::scene::GameObject::Create("LocationManager").AddComponent<LocationManager>();
        };
    }
    void ListenToDirector() {
        listener = &platform::scene::GameObject::Create("Host").AddComponent<CutsceneListener>();
        LocationManager::Instance()->CutsceneOpened().Add(listener, &CutsceneListener::Opened);
        LocationManager::Instance()->CutsceneClosed().Add(listener, &CutsceneListener::Closed);
    }
    /// Opens the hub as the globe does, with a back action that records its moment; the opening moment.
    std::int64_t Open() {
        const std::int64_t at = NowMs();
        ViewManager::OpenViewFade("CubHubView",
                                  std::make_shared<CubHubViewArgs>([this] { backs.push_back(NowMs()); }));
        WaitUncovered("CubHubView");
        return at;
    }
    static CubHubView& View() { return *Object(Hub).GetComponent<CubHubView>(); }
    static std::string Track0() {
        auto* avatar = Object(Hub + "/CubLargeUI").GetComponent<CubSkeleton>();
        auto entry = avatar->AnimationState() ? avatar->AnimationState()->GetCurrent(0) : nullptr;
        return entry ? std::string(entry->AnimationName()) : "none";
    }
    /// The moments "CubHubVO" started since `ms`.
    static std::vector<std::string> VoiceOversSince(std::int64_t ms) {
        std::vector<std::string> out;
        for (const std::string& play : PlaysSince(ms))
            if (play.find("CubHubVO") != std::string::npos) out.push_back(play);
        return out;
    }

    std::vector<std::int64_t> backs;
    CutsceneListener* listener = nullptr;
};

TEST_F(HubTest, SignedOutTheHubShowsTheCubAndWavesAtOnceAndEveryTenSeconds) {
    StartWithCubs();
    const std::int64_t openAt = Open();
    EXPECT_EQ(TextOf(Hub + "/Text"), "Mia");
    EXPECT_EQ(TextOf(Hub + "/StarButton/Count"), "40");
    ASSERT_TRUE(RunUntil([] { return Track0() == "buildWave"; }));
    // The wave starts 0.25 s after the still pose set at the opening, and ends in the idle loop.
    RunMs(5000);
    EXPECT_EQ(Track0(), "buildIdle");
    // Ten seconds after the first wave it waves again: still, then the wave a quarter second later.
    ASSERT_TRUE(RunUntil([] { return Track0() == "buildStill"; }, 6000));
    const std::int64_t againAt = NowMs();
    RunMs(150);
    EXPECT_EQ(Track0(), "buildStill");
    ASSERT_TRUE(RunUntil([] { return Track0() == "buildWave"; }, 200));
    EXPECT_NEAR(NowMs() - againAt, 250, 20);
    // The voice-over plays once, 700 ms after the opening step.
    const std::vector<std::string> said = VoiceOversSince(openAt);
    ASSERT_EQ(said.size(), 1u);
    const int saidAfter = std::stoi(said[0]);
    EXPECT_GE(saidAfter, 700);
    EXPECT_LT(saidAfter, 700 + 600);
    // Closed, the wave stops repeating.
    ViewManager::OpenView("IntroVideoView");
    WaitUncovered("IntroVideoView");
    const std::string last = Track0();
    RunMs(12'000);
    EXPECT_EQ(Track0(), last);
    EXPECT_NE(Track0(), "buildStill");
}

TEST_F(HubTest, EachButtonOpensItsScreenWhoseBackReturnsWithoutVoiceOverKeepingTheFirstBack) {
    StartWithCubs();
    Open();
    RunMs(1500);  // past the opening's own voice-over
    struct Case {
        const char* button;
        const char* view;
        const char* back;  // the opened screen's back button
    };
    const Case cases[] = {
        // The editor leaves through its save.
        {"ViewButtons/CubEditorButton", "CubCreatorView", "Canvas/ViewManager/CubCreatorView/SubmitButton"},
        {"ViewButtons/CardCollectionButton", "CardCollectionView",
         "Canvas/ViewManager/CardCollectionView/BackButton"},
        {"ViewButtons/BadgeCollectionButton", "BadgeCollectionView",
         "Canvas/ViewManager/BadgeCollectionView/BackButton"},
        {"ViewButtons/TreeCollectionButton", "TreeCollectionView",
         "Canvas/ViewManager/TreeCollectionView/BackButton"},
        {"StarButton", "LadderView", "Canvas/ViewManager/LadderView/BackButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const std::int64_t at = NowMs();
        driver.Click(Hub + "/" + c.button);
        EXPECT_TRUE(View().IsBusy());
        WaitUncovered(c.view);
        driver.Click(c.back);
        WaitUncovered("CubHubView");
        EXPECT_FALSE(View().IsBusy());
        RunMs(1500);
        EXPECT_THAT(VoiceOversSince(at), IsEmpty());
    }
    // Back from the hub still runs the globe's action, once for two quick taps.
    driver.Click(Hub + "/BackButton");
    driver.Click(Hub + "/BackButton");
    RunMs(100);
    EXPECT_EQ(backs.size(), 1u);
}

TEST_F(HubTest, TheEditorButtonOpensTheEditorOnItsSkinPanel) {
    StartWithCubs();
    Open();
    driver.Click(Hub + "/ViewButtons/CubEditorButton");
    WaitUncovered("CubCreatorView");
    EXPECT_EQ(CubCreatorView::Instance()->ActivePanel(), CubCreatorPanel::Skin);
}

TEST_F(HubTest, AHubNeverGivenABackActionLogsAndStaysOnBack) {
    StartWithCubs();
    ViewManager::OpenViewFade("CubHubView");
    WaitUncovered("CubHubView");
    driver.Click(Hub + "/BackButton");
    RunMs(1000);
    EXPECT_TRUE(Logged(Error("CubHubView.HandleBackClick() no back action was given")));
    EXPECT_EQ(ShownViews(), std::vector<std::string>{"CubHubView"});
    EXPECT_FALSE(View().IsBusy());
}

TEST_F(HubTest, InALocationSceneTheHubSilencesTheDirectorAndBackReleasesIt) {
    StartWithCubs(true);
    Open();
    EXPECT_THAT(listener->heard, ElementsAre("opened"));
    // The badge grid silences it again, the card grid does not; one closed releases them all.
    driver.Click(Hub + "/ViewButtons/BadgeCollectionButton");
    WaitUncovered("BadgeCollectionView");
    driver.Click("Canvas/ViewManager/BadgeCollectionView/BackButton");
    WaitUncovered("CubHubView");
    driver.Click(Hub + "/ViewButtons/CardCollectionButton");
    WaitUncovered("CardCollectionView");
    driver.Click("Canvas/ViewManager/CardCollectionView/BackButton");
    WaitUncovered("CubHubView");
    EXPECT_THAT(listener->heard, ElementsAre("opened", "opened", "opened", "opened"));
    driver.Click(Hub + "/BackButton");
    RunMs(100);
    EXPECT_THAT(listener->heard, ElementsAre("opened", "opened", "opened", "opened", "closed"));
    EXPECT_EQ(backs.size(), 1u);
}

// ---- signed in: the first reward snapshot ----

class SignedInHubTest : public HubTest {
protected:
    /// Signed in to an account holding the device's cub, its reward list held before its first snapshot.
    std::shared_ptr<Cub> StartSignedInWaiting(bool withDirector = false) {
        SignedInEarlier(Staff("ann"), {"Mia"});
        // The hub opens over the screen the splash's cub route reached.
        Start("SplashView", DirectorSetUp(withDirector));
        EXPECT_TRUE(RunUntil([] { return ShownViews() != std::vector<std::string>{"SplashView"}; }));
        RunMs(3000);
        if (withDirector) ListenToDirector();
        EXPECT_EQ(Auth::Status(), AuthStatus::Authed);
        SelectFirstCub();
        std::shared_ptr<Cub> cub = CubStore::SelectedCub();
        cub->Rewards.Stop();
        return cub;
    }
};

TEST_F(SignedInHubTest, TheHubWaitsForTheFirstRewardSnapshotBeforeWavingAndSpeaking) {
    const std::shared_ptr<Cub> cub = StartSignedInWaiting();
    const std::int64_t openAt = Open();
    RunMs(3000);
    EXPECT_EQ(Track0(), "none");  // dressed, not yet animated
    EXPECT_THAT(VoiceOversSince(openAt), IsEmpty());
    ASSERT_TRUE(cub->CubId.has_value());
    const std::int64_t loadAt = NowMs();
    platform::core::Forget(cub->Rewards.Listen(*cub->CubId));
    ASSERT_TRUE(RunUntil([] { return Track0() == "buildWave"; }));
    RunMs(1500);
    const std::vector<std::string> said = VoiceOversSince(loadAt);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_GE(std::stoi(said[0]), 700);
}

TEST_F(SignedInHubTest, ACancelledFirstSnapshotIsLoggedAndTheHubGoesOn) {
    const std::shared_ptr<Cub> cub = StartSignedInWaiting();
    Open();
    cub->Rewards.Stop();  // ends the pending snapshot as cancelled
    ASSERT_TRUE(RunUntil([] { return Track0() == "buildWave"; }));
    EXPECT_TRUE(LoggedStartingWith("CubHubView.OnViewOpen() rewards loading cancelled"));
}

TEST_F(SignedInHubTest, BackDuringTheWaitLeavesAndTheLateSnapshotStartsNothing) {
    const std::shared_ptr<Cub> cub = StartSignedInWaiting(true);
    Open();
    EXPECT_THAT(listener->heard, IsEmpty());
    driver.Click(Hub + "/BackButton");
    RunMs(100);
    ASSERT_EQ(backs.size(), 1u);
    ViewManager::OpenView("IntroVideoView");
    WaitUncovered("IntroVideoView");
    const std::int64_t leftAt = NowMs();
    platform::core::Forget(cub->Rewards.Listen(*cub->CubId));
    RunMs(12'000);
    // Nothing waves on the hidden hub, nothing silences the scene, no voice-over plays.
    EXPECT_EQ(Track0(), "none");
    EXPECT_THAT(listener->heard, ElementsAre("closed"));
    EXPECT_THAT(VoiceOversSince(leftAt), IsEmpty());
}

// ---- the star button ----

TEST_F(HubTest, TheStarButtonFollowsOnlyTheSelectedCubAndShowsABonusAtItsNextRefresh) {
    StartWithCubs();
    Open();
    const std::shared_ptr<Cub> mia = CubStore::Cubs()->begin()[0];
    const std::shared_ptr<Cub> leo = CubStore::Cubs()->begin()[1];
    auto& button = *Object(Hub + "/StarButton").GetComponent<StarButton>();
    mia->OnStarCollected();
    EXPECT_EQ(TextOf(Hub + "/StarButton/Count"), "41");
    mia->AddBonusStars(10);  // no event
    EXPECT_EQ(TextOf(Hub + "/StarButton/Count"), "41");
    button.Refresh();
    EXPECT_EQ(TextOf(Hub + "/StarButton/Count"), "51");

    CubStore::SetSelectedCub(leo);
    button.Refresh();
    EXPECT_EQ(TextOf(Hub + "/StarButton/Count"), "7");
    mia->OnStarCollected();
    EXPECT_EQ(TextOf(Hub + "/StarButton/Count"), "7");
    leo->OnStarCollected();
    EXPECT_EQ(TextOf(Hub + "/StarButton/Count"), "8");
}

// ---- the collections ----

class CollectionTest : public HubTest {
protected:
    static std::vector<std::string> Cells(const std::string& view) {
        std::vector<std::string> out;
        const auto& content =
            Object("Canvas/ViewManager/" + view + "/Collection/Viewport/Content").GetTransform();
        for (std::size_t i = 0; i < content.ChildCount(); ++i) {
            const platform::scene::GameObject& cell = content.GetChild(i).GetGameObject();
            if (cell.IsDestroyed()) continue;
            const auto* image = cell.GetComponent<platform::ui::Image>();
            out.push_back(fmt::format("{}{}", image->Sprite(), image->HasDefaultMaterial() ? " held" : ""));
        }
        return out;
    }
    /// Opens `view` afresh (from another screen when it is shown already).
    void OpenCollection(const std::string& view) {
        if (ShownViews() == std::vector<std::string>{view}) {
            ViewManager::OpenView("IntroVideoView");
            WaitUncovered("IntroVideoView");
        }
        if (view == "BadgeCollectionView")
            ViewManager::OpenViewFade(
                view, std::make_shared<BadgeCollectionViewArgs>([this] { backs.push_back(NowMs()); }));
        else
            ViewManager::OpenViewFade(
                view, std::make_shared<CardCollectionViewArgs>([this] { backs.push_back(NowMs()); }));
        WaitUncovered(view);
    }
};

TEST_F(CollectionTest, TheGridsShowEveryRewardInIdOrderWithOnlyTheHeldOnesInFull) {
    StartWithCubs();
    const std::shared_ptr<Cub> cub = CubStore::SelectedCub();
    cub->Rewards.Clear();
    OpenCollection("BadgeCollectionView");
    std::vector<std::string> cells = Cells("BadgeCollectionView");
    ASSERT_EQ(cells.size(), 13u);
    EXPECT_EQ(cells[0], "Rewards/Badge/Welcome");
    EXPECT_EQ(cells[12], "Rewards/Badge/CheekyMonkey");
    EXPECT_THAT(cells, Not(Contains(HasSubstr("held"))));

    cub->Rewards.Add(std::make_shared<Reward>(0, BadgeId::Welcome));
    cub->Rewards.Add(std::make_shared<Reward>(20, CardId::Jaguar));
    OpenCollection("BadgeCollectionView");
    cells = Cells("BadgeCollectionView");
    ASSERT_EQ(cells.size(), 13u);
    EXPECT_EQ(cells[0], "Rewards/Badge/Welcome held");
    EXPECT_EQ(
        std::count_if(cells.begin(), cells.end(), [](const std::string& c) { return c.ends_with("held"); }),
        1);

    OpenCollection("CardCollectionView");
    cells = Cells("CardCollectionView");
    ASSERT_EQ(cells.size(), 70u);
    EXPECT_EQ(cells[0], "Rewards/Card/Antonio");
    EXPECT_EQ(cells[6], "Rewards/Card/Jaguar held");
    EXPECT_EQ(
        std::count_if(cells.begin(), cells.end(), [](const std::string& c) { return c.ends_with("held"); }),
        1);
    // A card earned since the last visit shows in full at the next opening.
    cub->Rewards.Add(std::make_shared<Reward>(30, CardId::Nigel));
    OpenCollection("CardCollectionView");
    EXPECT_EQ(Cells("CardCollectionView")[1], "Rewards/Card/Nigel held");
}

TEST_F(CollectionTest, EachOpeningScrollsBackToTheStartAndBackRunsOnceUntilTheNext) {
    StartWithCubs();
    for (const std::string view : {"BadgeCollectionView", "CardCollectionView"}) {
        SCOPED_TRACE(view);
        backs.clear();
        OpenCollection(view);
        auto& content = Object("Canvas/ViewManager/" + view + "/Collection/Viewport/Content").GetTransform();
        content.SetLocalPosition({0, 300, 0});
        driver.Click("Canvas/ViewManager/" + view + "/BackButton");
        driver.Click("Canvas/ViewManager/" + view + "/BackButton");
        RunMs(100);
        EXPECT_EQ(backs.size(), 1u);
        ViewManager::OpenView("IntroVideoView");
        WaitUncovered("IntroVideoView");
        OpenCollection(view);
        EXPECT_EQ(content.LocalPosition().y, 0);
        driver.Click("Canvas/ViewManager/" + view + "/BackButton");
        RunMs(100);
        EXPECT_EQ(backs.size(), 2u);
    }
}

}  // namespace
}  // namespace Ostrevan::testing

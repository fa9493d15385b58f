// The cub selector in "UIScene" on the clock: its tiles following the cubs of the device and of the
// account (built, added and removed while open, rebuilt at a sign-in change), the name tags, a tile tap
// and the add tile, the parental gate in front of the grown-ups area, the verification label, and the
// music and voice-over at a first open and on the way back from a location scene.

#include "avatar/cub_selector_view.h"
#include "avatar/cub_creator_view.h"

#include <gmock/gmock.h>

#include "avatar/cub_skeleton.h"
#include "avatar/cub_tiles.h"
#include "avatar/testing/cub_screens_fixture.h"
#include "backend/auth.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/device/device.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "shell/guard_modal.h"
#include "shell/portrait_canvas.h"
#include "shell/ui_color.h"
#include "state/sys_config.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing_support::Error;
using testing_support::Info;

constexpr const char* View = "Canvas/ViewManager/CubSelectorView";
constexpr const char* Password = "secret-pass";

class CubSelector : public CubScreensTest {
protected:
    static CubSelectorView& Selector() { return *Object(View).GetComponent<CubSelectorView>(); }
    static platform::ui::SnapScrollList& Scroll() {
        return *Object(std::string(View) + "/CubScroll").GetComponent<platform::ui::SnapScrollList>();
    }
    /// The list's children: a tile by its cub's name as shown, the add tile as "+".
    static std::vector<std::string> Tiles() {
        std::vector<std::string> out;
        for (GameObject* child : Scroll().ChildObjects()) {
            if (child->Name() == "add") {
                out.push_back("+");
            } else if (auto* tile = child->GetComponent<CubScrollCub>()) {
                out.push_back(tile->NameText()->GetText());
            } else {
                out.push_back("?" + child->Name());
            }
        }
        return out;
    }
    static CubScrollCub& Tile(std::size_t index) {
        return *Scroll().ChildObjects().at(index)->GetComponent<CubScrollCub>();
    }
    /// Taps a tile's "Cub" button (or the add tile's button) where it is on the screen.
    void TapChild(std::size_t index) {
        GameObject* child = Scroll().ChildObjects().at(index);
        GameObject& button = child->Name() == "add" ? child->GetTransform().Find("Button")->GetGameObject()
                                                    : child->GetTransform().Find("Cub")->GetGameObject();
        driver.ClickAt(platform::ui::UiDriver::ScreenPosition(button));
    }
    static std::string Animation(CubScrollCub& tile) {
        const auto entry = tile.Avatar()->AnimationState()->GetCurrent(0);
        return entry ? entry->AnimationName() : "none";
    }
    static bool LabelShown() { return Object(std::string(View) + "/VerifyLabel").ActiveSelf(); }
    static float LabelAlpha() {
        return Object(std::string(View) + "/VerifyLabel").GetComponent<platform::ui::CanvasGroup>()->Alpha();
    }
    static bool GateOpen() { return GuardModal::Landscape()->GetGameObject().ActiveSelf(); }
    void Key(const std::string& digits) {
        for (char digit : digits)
            driver.Click(fmt::format("Canvas/GuardModal/Container/Keypad/Key{}", digit));
    }

    /// An account on this device whose session an earlier run left, holding these cubs.
    void SignedInWith(const std::string& email, const std::vector<std::string>& cubs) {
        const auto created = App().Auth().CreateUserWithEmailAndPassword(email, Password);
        ASSERT_TRUE(Await(created));
        ASSERT_TRUE(created.IsCompletedSuccessfully()) << platform::core::FullText(created.Exception());
        uid = Result(created).UserId;
        if (!cubs.empty()) WriteCubs(Named(cubs));
        RestartRun();
    }
    std::string uid;
};

// ---- the tiles ----

TEST_F(CubSelector, TheListHoldsATilePerDeviceCubAndTheAddTileWhileAtMostFourAndRestsOnTheSecond) {
    struct Case {
        std::vector<std::string> cubs;
        std::vector<std::string> tiles;
        int page;
    };
    const Case cases[] = {
        {{}, {"+"}, 0},
        {{"Mia"}, {"Mia", "+"}, 1},
        {{"Mia", "Leo", "Ana", "Ben"}, {"Mia", "Leo", "Ana", "Ben", "+"}, 1},
        {{"Mia", "Leo", "Ana", "Ben", "Kai"}, {"Mia", "Leo", "Ana", "Ben", "Kai"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cubs));
        WriteCubs(Named(c.cubs));
        Start();
        EXPECT_EQ(Auth::Status(), AuthStatus::UnAuthed);
        EXPECT_THAT(ShownViews(), ElementsAre("CubSelectorView"));
        EXPECT_THAT(Tiles(), ElementsAreArray(c.tiles));
        EXPECT_EQ(Scroll().TargetPage(), c.page);
        for (std::size_t i = 0; i < c.cubs.size(); ++i) EXPECT_EQ(Animation(Tile(i)), "buildStill");
        EXPECT_FALSE(LabelShown());
        RestartRun();
    }
}

TEST_F(CubSelector, NameTagsTakeTheOutfitColourOneToFourAndTheDefaultOtherwise) {
    struct Case {
        int outfit;
        Color32 tag;
    };
    const Case cases[] = {
        {1, {208, 245, 251, 255}},
        {2, {253, 222, 210, 255}},
        {3, {197, 244, 216, 255}},
        {4, {251, 221, 247, 255}},  // Pink
        {0, {250, 242, 206, 255}},
        {5, {250, 242, 206, 255}},
        {7, {250, 242, 206, 255}},  // SafariGreen
        {16, {250, 242, 206, 255}},
        // A stored index outside the palette: the default tag, and the avatar drawn in colour 0.
        {99, {250, 242, 206, 255}},
    };
    std::vector<Look> looks;
    for (const Case& c : cases)
        looks.push_back({fmt::format("Cub{}", c.outfit), "Head/boy2", "Body/body1Outfit2", 1, 2, c.outfit});
    WriteCubs(looks);
    Start();
    ASSERT_EQ(Tiles().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].outfit);
        auto& tag = *Tile(i)
                         .GetTransform()
                         .Find("Cub/CubName/Container")
                         ->GetGameObject()
                         .GetComponent<platform::ui::Image>();
        EXPECT_EQ(tag.GetColor(), Drawn(cases[i].tag));
        EXPECT_EQ(Tile(i).NameText()->GetText(), looks[i].Name);
    }
    // The bad index was logged once and every tile still shows its cub.
    EXPECT_EQ(Errors().size(), 1u) << ::testing::PrintToString(Errors());
}

TEST_F(CubSelector, ATileFollowsItsCubsChangesWhileShown) {
    WriteCubs(Named({"Mia", "Leo"}));
    Start();
    const std::shared_ptr<Cub> mia = (*CubStore::Cubs())[0];
    Succeeds(mia->Update("Maya"));
    EXPECT_THAT(Tiles(), ElementsAre("Maya", "Leo", "+"));
    EXPECT_TRUE(Logged(Info("CubScrollCub.OnCubChanged() True")));
    // A hidden tile logs the change and keeps what it showed.
    Tile(1).GetGameObject().SetActive(false);
    Succeeds((*CubStore::Cubs())[1]->Update("Leon"));
    EXPECT_TRUE(Logged(Info("CubScrollCub.OnCubChanged() False")));
    EXPECT_EQ(Tile(1).NameText()->GetText(), "Leo");
}

TEST_F(CubSelector, SignedInTheListFollowsCubsAddedAndRemovedAndIsRebuiltAtTheNextSignInChange) {
    SignedInWith(Staff("ann"), {"Mia", "Leo", "Ana", "Ben"});
    Start();
    ASSERT_EQ(Auth::Status(), AuthStatus::Authed);
    // The account's order, the store's.
    std::vector<std::string> expected = CubNames();
    ASSERT_EQ(expected.size(), 4u);
    expected.push_back("+");
    EXPECT_THAT(Tiles(), ElementsAreArray(expected));

    // Added in the account area: after the add tile, which stays although there are five now.
    const auto made = CubStore::CreateCub("Kai", "Head/boy1", "Body/body1Outfit1", 0, 0, 4);
    ASSERT_TRUE(Await(made));
    ASSERT_NE(Result(made), nullptr);
    RunMs(100);
    expected.push_back("Kai");
    EXPECT_THAT(Tiles(), ElementsAreArray(expected));

    // Removed: its tile goes, the add tile is not brought back before a rebuild.
    Succeeds(Result(made)->Remove());
    RunMs(100);
    std::shared_ptr<Cub> leo;
    for (const auto& cub : *CubStore::Cubs())
        if (cub->Name == "Leo") leo = cub;
    ASSERT_NE(leo, nullptr);
    Succeeds(leo->Remove());
    RunMs(100);
    std::erase(expected, "Kai");
    std::erase(expected, "Leo");
    EXPECT_THAT(Tiles(), ElementsAreArray(expected));
    EXPECT_EQ(Tiles().size(), 4u);

    // A sign-out rebuilds the list from the device, which gave its cubs to the account.
    Auth::Logout();
    ASSERT_TRUE(RunUntil([] { return Auth::Status() == AuthStatus::UnAuthed; }));
    RunMs(10);
    EXPECT_THAT(Tiles(), ElementsAre("+"));
    EXPECT_EQ(Scroll().TargetPage(), 0);
}

// ---- the taps ----

TEST_F(CubSelector, ATileTapSmilesThenSelectsItsCubAndOpensTheGlobeOnce) {
    WriteCubs(Named({"Mia", "Leo"}));
    Start();
    SysConfig::OnFeatureModalShown();  // the globe speaks as it opens
    RunMs(1000);
    platform::media::AudioLog::Current().Clear();
    TapChild(1);
    const std::int64_t tappedAt = NowMs();
    EXPECT_TRUE(Selector().IsBusy());
    EXPECT_EQ(Animation(Tile(1)), "buildSelected");
    EXPECT_EQ(Animation(Tile(0)), "buildStill");
    EXPECT_EQ(
        PlaysOf("Confirmation1").size() + PlaysOf("Confirmation2").size() + PlaysOf("Confirmation3").size(),
        1u);
    // A second tap while busy changes nothing.
    TapChild(0);
    EXPECT_EQ(Animation(Tile(0)), "buildStill");
    At(tappedAt + 499, [] { EXPECT_EQ(CubStore::SelectedCub(), nullptr); });
    RunMs(520);
    ASSERT_NE(CubStore::SelectedCub(), nullptr);
    EXPECT_EQ(CubStore::SelectedCub()->Name, "Leo");
    RunMs(1500);
    // The globe, opened once, for a picked cub: it asks where to go.
    EXPECT_THAT(ShownViews(), ElementsAre("LocationSelectorView"));
    EXPECT_EQ(PlaysOf("LocationSelectorVO").size(), 1u);
}

TEST_F(CubSelector, TheAddTileOpensTheCreatorForANewCubAtItsNamePanel) {
    WriteCubs(Named({"Mia"}));
    Start();
    RunMs(1000);
    TapChild(1);
    EXPECT_TRUE(Selector().IsBusy());
    TapChild(1);
    RunMs(1000);
    // The creator opened creating (its back button shown), on its Name panel.
    EXPECT_THAT(ShownViews(), ElementsAre("CubCreatorView"));
    ASSERT_NE(CubCreatorView::Instance(), nullptr);
    EXPECT_EQ(CubCreatorView::Instance()->ActivePanel(), CubCreatorPanel::Name);
    EXPECT_TRUE(Object("Canvas/ViewManager/CubCreatorView/BackButton").ActiveSelf());
    // The next open clears the busy flag.
    ViewManager::OpenView("CubSelectorView");
    RunMs(10);
    EXPECT_FALSE(Selector().IsBusy());
}

// ---- the grown-ups button ----

TEST_F(CubSelector, OfflineTheGrownUpsButtonOnlyLogs) {
    WriteCubs(Named({"Mia"}));
    Start();
    RunMs(1000);
    platform::media::AudioLog::Current().Clear();
    platform::device::Device::Current().Info.Reachability =
        platform::device::NetworkReachability::NotReachable;
    driver.Click(std::string(View) + "/GrownUpsButton");
    RunMs(500);
    EXPECT_TRUE(Logged(Error("Unable to Login - device is offline!")));
    EXPECT_FALSE(GateOpen());
    EXPECT_FALSE(Selector().IsBusy());
    EXPECT_THAT(platform::media::AudioLog::Current().Plays(), IsEmpty());
}

TEST_F(CubSelector, TheGateOpensOnceAndARefusalClosesItAndFreesTheScreen) {
    WriteCubs(Named({"Mia"}));
    Start();
    RunMs(1000);
    driver.Click(std::string(View) + "/GrownUpsButton");
    driver.Click(std::string(View) + "/GrownUpsButton");
    RunMs(600);
    EXPECT_TRUE(GateOpen());
    EXPECT_EQ(
        PlaysOf("Confirmation1").size() + PlaysOf("Confirmation2").size() + PlaysOf("Confirmation3").size(),
        1u);
    EXPECT_TRUE(Selector().IsBusy());
    // A year the gate refuses keeps it open; closing it refuses.
    Key("2020");
    RunMs(300);
    EXPECT_TRUE(GateOpen());
    driver.Click("Canvas/GuardModal/CloseButton");
    EXPECT_TRUE(Selector().IsBusy());
    RunMs(500);
    EXPECT_FALSE(GateOpen());
    EXPECT_FALSE(Selector().IsBusy());
    EXPECT_THAT(opened, IsEmpty());
}

TEST_F(CubSelector, APassedGateOpensTheAccountAreaAndItsCloseFreesTheScreen) {
    WriteCubs(Named({"Mia"}));
    Start();
    RunMs(1000);
    driver.Click(std::string(View) + "/GrownUpsButton");
    RunMs(600);
    Key("1980");
    const std::int64_t passedAt = NowMs();
    RunMs(100);
    EXPECT_TRUE(GateOpen());  // it closes 200 ms after the account area was asked for
    RunMs(1500);
    EXPECT_FALSE(GateOpen());
    EXPECT_GE(NowMs() - passedAt, 200);
    // The scene's own account area is the one shown.
    EXPECT_TRUE(Object("PortraitCanvas/AccountView").ActiveInHierarchy());
    EXPECT_THAT(opened, IsEmpty());
    EXPECT_TRUE(PortraitCanvas::IsOpen());
    EXPECT_TRUE(Selector().IsBusy());
    PortraitCanvas::CloseCanvas();
    RunMs(1500);
    EXPECT_FALSE(PortraitCanvas::IsOpen());
    EXPECT_FALSE(Selector().IsBusy());
    EXPECT_THAT(ShownViews(), ElementsAre("CubSelectorView"));
}

// ---- verification ----

TEST_F(CubSelector, AnUnverifiedAccountSeesTheLabelFadeInAfterTheReloadAndAgainAfterTheAccountArea) {
    SignedInWith(Staff("ben"), {"Mia"});
    Start();
    ASSERT_EQ(Auth::Status(), AuthStatus::Authed);
    ASSERT_TRUE(RunUntil([] { return LabelShown(); }, 2000));
    // Linear over 0.2 s: half-way at 100 ms.
    RunMs(100);
    EXPECT_NEAR(LabelAlpha(), 0.5f, 0.02f);
    RunMs(200);
    EXPECT_EQ(LabelAlpha(), 1);

    // Through the gate: the label hides; the close of the account area reloads again.
    driver.Click(std::string(View) + "/GrownUpsButton");
    RunMs(600);
    Key("1980");
    RunMs(1500);
    EXPECT_FALSE(LabelShown());
    PortraitCanvas::CloseCanvas();
    ASSERT_TRUE(RunUntil([] { return LabelShown(); }, 3000));

    // Verified meanwhile: the next reload keeps it hidden.
    CloudServer().Accounts().SetEmailVerified(uid, true);
    ViewManager::OpenView("CubSelectorView");
    RunMs(10);
    ViewManager::OpenView("CubCreatorView");
    RunMs(10);
    ViewManager::OpenView("CubSelectorView");
    RunMs(2000);
    EXPECT_FALSE(LabelShown());
}

TEST_F(CubSelector, ASignedOutPlayerNeverSeesTheLabel) {
    WriteCubs(Named({"Mia"}));
    Start();
    RunMs(2000);
    EXPECT_FALSE(LabelShown());
}

// ---- music and voice-over ----

TEST_F(CubSelector, TheFirstOpenLoopsTheMusicAndSaysItsLine500MsLater) {
    WriteCubs(Named({"Mia"}));
    Start();
    RunMs(1000);
    EXPECT_THAT(PlaysOf("MusicUI"), ElementsAre(openedAt));
    EXPECT_THAT(PlaysOf("CubSelectorVO"), ElementsAre(openedAt + 500));
}

TEST_F(CubSelector, LeavingBeforeTheLineCancelsIt) {
    WriteCubs(Named({"Mia"}));
    Start();
    RunMs(100);
    ViewManager::OpenView("CubCreatorView");
    RunMs(1000);
    EXPECT_THAT(PlaysOf("CubSelectorVO"), IsEmpty());
}

TEST_F(CubSelector, BackFromALocationSceneTheMusicLoopsAgainWithoutTheLine) {
    WriteCubs(Named({"Mia"}));
    RegisterScene("Rainforest/RainforestScene", FixtureScene{});
    Start();
    RunMs(1000);
    ViewManager::OpenScene("Rainforest/RainforestScene");
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"A"}; }, 5000));
    platform::media::AudioLog::Current().Clear();
    ViewManager::OpenScene(Scenes::UISceneName, "CubSelectorView");
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"CubSelectorView"}; }, 5000));
    const std::int64_t backAt = NowMs();
    RunMs(1500);
    EXPECT_THAT(PlaysOf("MusicUI"), ElementsAre(backAt));
    EXPECT_THAT(PlaysOf("CubSelectorVO"), IsEmpty());
    EXPECT_THAT(Tiles(), ElementsAre("Mia", "+"));
}

}  // namespace
}  // namespace Ostrevan::testing

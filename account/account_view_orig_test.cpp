// The older landscape account screen in its developer scene, signed in on the embedded backend: the
// account tab's view and edit modes, the cubs tab's snap-scroll list of cards (its glide to the second
// screen sampled mid-way) or placeholder, the removal through its modal and the store's event, and the
// ways out through the landscape navigator.

#include <gmock/gmock.h>

#include <cmath>

#include "account/account_view_orig.h"
#include "account/testing/older_screens_fixture.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/snap_scroll_list.h"
#include "shell/tab.h"

namespace Ostrevan::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char* View = "Canvas/ViewManager/AccountViewOrig";
constexpr const char* Pages = "Canvas/ViewManager/AccountViewOrig/TabControl/Pages";
constexpr const char* Tabs = "Canvas/ViewManager/AccountViewOrig/TabControl/Tabs";
constexpr const char* List = "Canvas/ViewManager/AccountViewOrig/TabControl/Pages/Cubs/CubScroll";

class LandscapeAccount : public OlderScreens {
protected:
    static std::string At_(const std::string& path) { return fmt::format("{}/{}", View, path); }
    static std::string Page(const std::string& path) { return fmt::format("{}/{}", Pages, path); }
    static std::string StatusText() { return StatusAt(At_("Status")); }
    static bool Busy() { return Object(View).GetComponent<Account::AccountViewOrig>()->IsBusy(); }
    static bool Selected(const std::string& tab) {
        return Object(fmt::format("{}/{}", Tabs, tab)).GetComponent<Tab>()->IsSelected();
    }
    static float ContentX() {
        return Object(std::string(List) + "/Content").GetTransform().LocalPosition().x;
    }
    static std::vector<std::string> CardNames() {
        std::vector<std::string> names;
        for (auto* card : Object(List).GetComponent<platform::ui::SnapScrollList>()->ChildObjects())
            names.push_back(card->GetTransform()
                                .Find("Card/NameText")
                                ->GetGameObject()
                                .GetComponent<platform::ui::Text>()
                                ->GetText());
        return names;
    }
};

TEST_F(LandscapeAccount, ItOpensOnTheAccountTabWithTheFixedTitleTheEmailAndTheVerificationBox) {
    StartSignedIn("AccountViewOrigScene", Staff("parent"));
    EXPECT_THAT(ShownViews(), ElementsAre("AccountViewOrig"));
    EXPECT_TRUE(Selected("Account"));
    EXPECT_FALSE(Selected("Cubs"));
    EXPECT_TRUE(Shown(Page("Account/View")));
    EXPECT_FALSE(Shown(Page("Account/Edit")));
    EXPECT_FALSE(Shown(Page("Cubs")));
    EXPECT_EQ(TextOf(Page("Account/View/FamilyNameText")), "Parent area");
    EXPECT_EQ(TextOf(Page("Account/View/EmailText")), Staff("parent"));
    EXPECT_TRUE(Shown(Page("Account/View/Verification")));
    EXPECT_FALSE(Busy());
}

TEST_F(LandscapeAccount, TheEditModeSavesTheNameAsTypedAndCancelReturnsToTheViewMode) {
    StartSignedIn("AccountViewOrigScene", Staff("parent"));
    Tap(Page("Account/View/EditButton"));
    EXPECT_TRUE(Shown(Page("Account/Edit")));
    EXPECT_EQ(Field(Page("Account/Edit/EmailInput")).Text(), Staff("parent"));
    TypeInto(Page("Account/Edit/FamilyNameInput"), " Robin Grown ");
    Tap(Page("Account/Edit/SaveButton"), 1'000);
    ASSERT_TRUE(Auth::User().has_value());
    EXPECT_EQ(Auth::User()->fullName, " Robin Grown ");
    EXPECT_TRUE(Shown(Page("Account/View")));
    // The title stays fixed whatever the name.
    EXPECT_EQ(TextOf(Page("Account/View/FamilyNameText")), "Parent area");
    Tap(Page("Account/View/EditButton"));
    EXPECT_EQ(Field(Page("Account/Edit/FamilyNameInput")).Text(), " Robin Grown ");
    Tap(Page("Account/Edit/CancelButton"));
    EXPECT_TRUE(Shown(Page("Account/View")));
}

TEST_F(LandscapeAccount, TheCubsTabListsOneCardPerCubAndGlidesToTheSecondScreen) {
    StartSignedIn("AccountViewOrigScene", Staff("parent"), {"Ada", "Bo", "Cy"});
    const std::size_t taps = Played("Tap");
    driver.Click(std::string(Tabs) + "/Cubs");
    const std::int64_t tapped = NowMs();
    float mid = 0;
    At(tapped + 100, [&] { mid = ContentX(); });
    RunMs(1'000);
    EXPECT_TRUE(Selected("Cubs"));
    EXPECT_FALSE(Shown(Page("Account")));
    EXPECT_FALSE(Shown(Page("Cubs/Placeholder")));
    EXPECT_THAT(CardNames(), ElementsAre("Ada", "Bo", "Cy"));
    for (auto* card : Object(List).GetComponent<platform::ui::SnapScrollList>()->ChildObjects())
        EXPECT_EQ(card->Name(), "cub");
    // The list glides exponentially to its second screen: at 100 ms, 1 - e^-1 of the way.
    const float width = platform::ui::RectTransform::Of(Object(List)).Width();
    EXPECT_NEAR(mid, -width * (1 - std::exp(-1.f)), 3);
    EXPECT_EQ(ContentX(), -width);
    EXPECT_GT(Played("Tap"), taps);
    // Tapping the selected tab again does nothing, not even a sound.
    const std::size_t before = Played("Tap");
    Tap(std::string(Tabs) + "/Cubs");
    EXPECT_EQ(Played("Tap"), before);
    EXPECT_EQ(ContentX(), -width);
}

TEST_F(LandscapeAccount, OneCubStaysOnTheFirstScreenAndNoCubShowsThePlaceholderIntoTheCreator) {
    StartSignedIn("AccountViewOrigScene", Staff("parent"), {"Ada"});
    Tap(std::string(Tabs) + "/Cubs", 1'000);
    EXPECT_THAT(CardNames(), ElementsAre("Ada"));
    EXPECT_EQ(ContentX(), 0);
    Tap(Page("Cubs/CubScroll/Content/cub/Card/RemoveButton"), 600);
    ASSERT_TRUE(Shown(At_("RemoveModal")));
    TypeInto(At_("RemoveModal/Container/ConfirmInput"), "nope");
    Tap(At_("RemoveModal/Container/RemoveButton"), 100);
    EXPECT_EQ(StatusAt(At_("RemoveModal/Status")), "Type 'Remove' and then tap the Remove button");
    TypeInto(At_("RemoveModal/Container/ConfirmInput"), " REMOVE ");
    Tap(At_("RemoveModal/Container/RemoveButton"), 100);
    // The card goes when the store reports the removal, while the modal shows its success.
    ASSERT_TRUE(RunUntil([] { return CardNames().empty(); }, 5'000));
    EXPECT_TRUE(Shown(At_("RemoveModal")));
    ASSERT_TRUE(RunUntil([] { return !Busy(); }, 5'000));
    EXPECT_FALSE(Shown(At_("RemoveModal")));
    EXPECT_TRUE(CubStore::Cubs()->Empty());
    EXPECT_TRUE(Shown(Page("Cubs/Placeholder")));

    // Opening the tab again with no cub shows the placeholder, whose button opens the creator.
    Tap(std::string(Tabs) + "/Account");
    Tap(std::string(Tabs) + "/Cubs");
    EXPECT_TRUE(Shown(Page("Cubs/Placeholder")));
    EXPECT_FALSE(Shown(List));
    Tap(Page("Cubs/Placeholder/CreateButton"), 1'000);
    EXPECT_THAT(ShownViews(), ElementsAre("CubCreatorView"));
}

TEST_F(LandscapeAccount, CubsAddedWhileTheCubsTabIsShownGetTheirCardsInPlaceOfThePlaceholder) {
    StartSignedIn("AccountViewOrigScene", Staff("parent"));
    Tap(std::string(Tabs) + "/Cubs", 500);
    EXPECT_TRUE(Shown(Page("Cubs/Placeholder")));
    for (const char* name : {"Ada", "Bo"}) ASSERT_TRUE(Result(CubStore::CreateCub(name, 2020, 1)));
    RunMs(100);
    EXPECT_THAT(CardNames(), ElementsAre("Ada", "Bo"));
    EXPECT_FALSE(Shown(Page("Cubs/Placeholder")));
    EXPECT_TRUE(Shown(List));
    // On the account tab the store's events change no card.
    Tap(std::string(Tabs) + "/Account");
    ASSERT_TRUE(Result(CubStore::CreateCub("Cy", 2020, 1)));
    RunMs(100);
    EXPECT_THAT(CardNames(), ElementsAre("Ada", "Bo"));
}

TEST_F(LandscapeAccount, BackOpensTheSelectorAndAConfirmedLogoutSignsOut) {
    StartSignedIn("AccountViewOrigScene", Staff("parent"));
    Tap(At_("BackButton"), 1'000);
    EXPECT_THAT(ShownViews(), ElementsAre("CubSelectorView"));

    ViewManager::OpenView("AccountViewOrig");
    RunMs(500);
    EXPECT_FALSE(Busy());
    Tap(Page("Account/View/EditButton"));
    Tap(Page("Account/Edit/LogoutButton"), 600);
    ASSERT_TRUE(Shown(At_("LogoutModal")));
    EXPECT_TRUE(Busy());
    // A cancelled logout leaves the screen usable.
    Tap(At_("LogoutModal/Container/CloseButton"), 400);
    EXPECT_FALSE(Busy());
    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);
    Tap(Page("Account/Edit/LogoutButton"), 600);
    Tap(At_("LogoutModal/Container/LogoutButton"), 1'000);
    ASSERT_TRUE(RunUntil([] { return Auth::Status() == AuthStatus::UnAuthed; }, 5'000));
    // This scene holds no intro video: the navigator says so.
    EXPECT_TRUE(LogHolds("View 'IntroVideoView' not found"));
}

}  // namespace
}  // namespace Ostrevan::testing

// The grown-ups account home in "UIScene" on the embedded backend: the cards it is built from, the tree
// total, the verify card and its e-mail through the outbox, the panel switches and their fade, the busy
// guard, the scroll position, the push token of staff accounts and the way out.

#include <gmock/gmock.h>

#include "account/testing/account_fixture.h"
#include "platform/device/device.h"
#include "platform/tween/easing.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"

namespace Ostrevan::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests here read names and texts from the scene objects, so they check what is shown and not what
// the store holds. Mail is read from the embedded cloud server.
class AccountHome : public AccountArea {
protected:
    // Lists each card as its object name, a space and its NameText, in child order: the second
    // card, for Leo, gives "Cub2 Leo".
    static std::vector<std::string> CardNames() {
        std::vector<std::string> names;
        auto& cubs = Object(std::string(HomeContent) + "/CubList/Cubs");
        for (std::size_t i = 0; i < cubs.ChildCount(); ++i) {
            auto& card = cubs.Child(i);
            // The home builds its cards anew on each showing, so a card already destroyed can
            // still be counted among the children; without this skip it would turn up as a
            // leftover.
            if (card.IsDestroyed()) continue;
            names.push_back(card.Name() + " " +
                            card.GetTransform()
                                .Find("NameText")
                                ->GetGameObject()
                                .GetComponent<platform::ui::Text>()
                                ->GetText());
        }
        return names;
    }
    static std::string Trees() { return TextOf(std::string(HomeContent) + "/TreesCard/TreesProtectedText"); }
    // Keeps only the mail addressed to one account, in the order the server lists it, so size
    // checks count that account's mail alone.
    std::vector<platform::cloud::MailMessage> MailTo(const std::string& to) {
        std::vector<platform::cloud::MailMessage> mail;
        for (auto& message : CloudServer().Mail().Messages())
            if (message.To == to) mail.push_back(message);
        return mail;
    }
};

TEST_F(AccountHome, CubsShowAsCardsInStoreOrderWithTheirTreeTotal) {
    OpenSignedIn(Staff("ann"), {{"Mia", 1}, {"Leo", 0}});
    EXPECT_THAT(ShownPanels(), ElementsAre("Account"));
    EXPECT_THAT(CardNames(), ElementsAre("Cub1 Mia", "Cub2 Leo"));
    EXPECT_TRUE(Shown(std::string(HomeContent) + "/TreesCard"));
    EXPECT_TRUE(Shown(std::string(HomeContent) + "/CubList"));
    EXPECT_FALSE(Shown(std::string(HomeContent) + "/CubsPlaceholder"));
    // The total of trees in the singular for exactly one, else the plural (0 included).
    EXPECT_EQ(Trees(), "1 tree protected");
    struct Case {
        int mia, leo;
        const char* text;
    };
    // Each case sets both cubs' counts and expects their sum: 0 + 0 reads as a plural zero, 1 + 1
    // as 2 and 4 + 3 as 7. The singular is covered above by 1 + 0.
    for (const Case& c : {Case{0, 0, "0 trees protected"}, Case{1, 1, "2 trees protected"},
                          Case{4, 3, "7 trees protected"}}) {
        Succeeds((*CubStore::Cubs())[0]->UpdateTreeCount(c.mia));
        Succeeds((*CubStore::Cubs())[1]->UpdateTreeCount(c.leo));
        Go(std::string(Home) + "/SettingsButton");
        Go(std::string(Settings) + "/BackButton");
        EXPECT_EQ(Trees(), c.text);
    }
    // The cards are built again each time: never a leftover of an earlier showing.
    EXPECT_THAT(CardNames(), ElementsAre("Cub1 Mia", "Cub2 Leo"));
    // A card's tap opens the cub editor on that cub.
    Go(std::string(HomeContent) + "/CubList/Cubs/Cub2");
    EXPECT_THAT(ShownPanels(), ElementsAre("EditCub"));
    EXPECT_EQ(TextOf(std::string(EditCub) + "/NameText"), "Leo");
}

TEST_F(AccountHome, WithoutCubsThePlaceholderShowsAndBothAddButtonsOpenTheAddCubSteps) {
    OpenSignedIn(Staff("ben"));
    EXPECT_FALSE(Shown(std::string(HomeContent) + "/TreesCard"));
    EXPECT_FALSE(Shown(std::string(HomeContent) + "/CubList"));
    EXPECT_TRUE(Shown(std::string(HomeContent) + "/CubsPlaceholder"));
    Go(std::string(HomeContent) + "/CubsPlaceholder/CreateCubButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("AddCub"));
    Go(std::string(AddCub) + "/BackButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Account"));

    // The cub is made straight through the store, then the trip to the settings shows the home
    // again; the list with its own add button now stands where the placeholder was.
    Result(CubStore::CreateCub("Ada", 2018, 1));
    Go(std::string(Home) + "/SettingsButton");
    Go(std::string(Settings) + "/BackButton");
    Go(std::string(HomeContent) + "/CubList/Button/AddCubButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("AddCub"));
}

TEST_F(AccountHome, AnotherPanelFadesInOverTheHomeWhichHidesWhenTheFadeEnds) {
    OpenSignedIn(Staff("cat"));
    const std::string settings = Settings;
    Click(std::string(Home) + "/SettingsButton");
    const std::int64_t at = NowMs();
    std::vector<std::string> shownMidway;
    float alphaMidway = -1;
    // The sample is set up before time runs. At 150 ms the fade is expected to be half done, so
    // InCubic gives 0.5 * 0.5 * 0.5 = 0.125, and both panels are still shown because the home
    // hides only at the end.
    At(at + 150, [&] {
        shownMidway = ShownPanels();
        alphaMidway = Alpha(settings);
    });
    RunMs(400);
    EXPECT_THAT(shownMidway, ElementsAre("Account", "Settings"));
    EXPECT_NEAR(alphaMidway, platform::tween::Evaluate(platform::tween::Ease::InCubic, 0.5f), 0.02f);
    EXPECT_THAT(ShownPanels(), ElementsAre("Settings"));
    EXPECT_EQ(Alpha(settings), 1);
}

TEST_F(AccountHome, OfTwoQuickTapsOnlyTheFirstActsAndBackClosesTheArea) {
    OpenSignedIn(Staff("dan"));
    // Both taps are sent with no time run between them, so the second arrives while the first
    // panel switch is still busy. Were it accepted, AddCub would turn up among the shown panels.
    driver.Click(std::string(Home) + "/SettingsButton");
    driver.Click(std::string(HomeContent) + "/CubsPlaceholder/CreateCubButton");
    RunMs(400);
    EXPECT_THAT(ShownPanels(), ElementsAre("Settings"));

    Go(std::string(Settings) + "/BackButton");
    Click(std::string(Home) + "/BackButton");
    ASSERT_TRUE(RunUntil([] { return !PortraitCanvas::IsOpen(); }));
    EXPECT_EQ(closes, 1);
    // The screen under the canvas stays.
    EXPECT_THAT(ShownViews(), ElementsAre("CubCreatorView"));
}

TEST_F(AccountHome, TheVerifyEmailGoesThroughTheOutboxOnceAndItsButtonStaysDisabled) {
    OpenSignedIn(Staff("eve"));
    const std::string verify = std::string(HomeContent) + "/VerifyCard/VerifyEmailButton";
    ASSERT_TRUE(Shown(std::string(HomeContent) + "/VerifyCard"));
    Click(verify);
    EXPECT_EQ(StatusText(), "Sending verification email...");
    ASSERT_TRUE(RunUntil([] { return StatusText() == "We've sent an email to verify your account!"; }));
    ASSERT_EQ(MailTo(Staff("eve")).size(), 1u);
    EXPECT_FALSE(Object(verify).GetComponent<platform::ui::Button>()->Interactable());
    // A second tap does nothing while the view lives, reopened or not.
    Click(verify);
    // Time is run so that a second request, had the tap started one, could reach the server before
    // the count is checked again.
    RunMs(500);
    EXPECT_EQ(MailTo(Staff("eve")).size(), 1u);

    // The link verifies the address; a verified account shows no verify card.
    const std::string body = MailTo(Staff("eve"))[0].Body;
    // Cuts the link out of the mail body, from its scheme to the next space or line end. If the
    // link is the last thing in the body, the search gives npos and the count runs past the end,
    // which substr clips.
    const auto start = body.find("https://");
    ASSERT_NE(start, std::string::npos);
    CloudServer().FollowActionLink(body.substr(start, body.find_first_of(" \r\n", start) - start));
    // Following the link changes the account on the server; the signed-in user has to be loaded
    // again before the home can treat it as verified.
    Succeeds(Auth::ReloadUser());
    Go(std::string(Home) + "/SettingsButton");
    Go(std::string(Settings) + "/BackButton");
    EXPECT_FALSE(Shown(std::string(HomeContent) + "/VerifyCard"));
}

TEST_F(AccountHome, AFailedVerifyEmailShowsTheServicesMessageAndLogsIt) {
    OpenSignedIn(Staff("fay"));
    App().Link().SetOnline(false);
    Click(std::string(HomeContent) + "/VerifyCard/VerifyEmailButton");
    ASSERT_TRUE(RunUntil([] { return StatusText() == "Something went wrong!"; }));
    EXPECT_TRUE(LoggedStartingWith(platform::core::LogLevel::Error, "HandleVerifyClick(): "));
    EXPECT_FALSE(Object(std::string(HomeContent) + "/VerifyCard/VerifyEmailButton")
                     .GetComponent<platform::ui::Button>()
                     ->Interactable());
    // Not busy any more: the other buttons work.
    Go(std::string(Home) + "/SettingsButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Settings"));
}

TEST_F(AccountHome, ReturningKeepsTheScrollPositionAndReopeningScrollsToTheTop) {
    OpenSignedIn(Staff("gus"), {{"Mia", 0}});
    // This reference is held across the close and the reopening, so the test relies on the area
    // keeping the same scroller object. Position 1 is the top, and 0.5 differs from it, so an
    // unwanted reset on return would show.
    auto& scroll = *Object(std::string(Home) + "/Scroller").GetComponent<platform::ui::ScrollRect>();
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);
    scroll.SetVerticalNormalizedPosition(0.5f);
    Go(std::string(Home) + "/SettingsButton");
    Go(std::string(Settings) + "/BackButton");
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.5f);

    Click(std::string(Home) + "/BackButton");
    ASSERT_TRUE(RunUntil([] { return !PortraitCanvas::IsOpen(); }));
    Open();
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);
}

TEST_F(AccountHome, AStaffAccountGetsThePushTokenCopiedAtEveryOpeningAndOthersNever) {
    OpenSignedIn(Staff("hal"));
    auto& clipboard = platform::device::Device::Current().Info.Clipboard;
    // The token arrives asynchronously, so the test waits for the clipboard to fill. Emptying it
    // before the next opening proves that the opening copies the token again.
    ASSERT_TRUE(RunUntil([&] { return !clipboard.empty(); }));
    clipboard.clear();
    Click(std::string(Home) + "/BackButton");
    ASSERT_TRUE(RunUntil([] { return !PortraitCanvas::IsOpen(); }));
    Open();
    ASSERT_TRUE(RunUntil([&] { return !clipboard.empty(); }));

    // The same account under another staff domain is nobody's staff.
    clipboard.clear();
    AccountSettings settings = Auth::Settings();
    settings.StaffEmailDomain = "staff.example";
    Auth::SetSettings(settings);
    Click(std::string(Home) + "/BackButton");
    ASSERT_TRUE(RunUntil([] { return !PortraitCanvas::IsOpen(); }));
    Open();
    // Nothing signals that no copy was made, so a fixed half second is given for one to turn up.
    RunMs(500);
    EXPECT_THAT(clipboard, IsEmpty());
}

}  // namespace
}  // namespace Ostrevan::testing

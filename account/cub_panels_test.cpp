// The cub panels of the grown-ups account area in "UIScene" on the embedded backend: adding a cub in
// its three steps, editing one through its fields and pickers, and removing one behind its typed
// confirmation, each as the grown-up does it and as the cub documents then hold it.

#include <gmock/gmock.h>

#include "account/testing/account_fixture.h"
#include "shell/ui_color.h"
#include "state/catalogues/colors.h"

namespace Ostrevan::testing {
namespace {

using platform::cloud::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Helpers for the tests below. They read the scene for what the grown-up sees and the server's
// documents for what was stored, so a test can check both sides of one action.
class CubPanels : public AccountArea {
protected:
    static std::string Step(const std::string& step) { return std::string(AddCub) + "/Panels/" + step; }
    // The button must exist and carry an Image, since the component is dereferenced unchecked.
    static platform::scene::Color ButtonColour(const std::string& step, const std::string& value) {
        return Object(Step(step) + "/Grid/" + value).GetComponent<platform::ui::Image>()->GetColor();
    }
    // Names come back in the fixed order Year, Month, Name, so a one-element match also proves
    // that the other two steps are hidden.
    static std::vector<std::string> ShownSteps() {
        std::vector<std::string> names;
        for (const char* step : {"Year", "Month", "Name"})
            if (Shown(Step(step))) names.emplace_back(step);
        return names;
    }
    /// The server's document of the store's cub of that name.
    std::optional<platform::cloud::Map> CubDocument(const std::string& name) {
        // The store supplies the id and the server supplies the document. A cub without an id yet
        // is passed over, and if none matches the result is empty, which lets callers poll before
        // the cub is saved.
        if (const CubList* cubs = CubStore::Cubs())
            for (const auto& cub : *cubs)
                if (cub->Name == name && cub->CubId) return OnServer("cubs/" + *cub->CubId);
        return std::nullopt;
    }
    static std::optional<std::string> TextField(const std::optional<platform::cloud::Map>& doc,
                                                const std::string& field) {
        // A missing document, a missing field and a value that is not a string all give nullopt,
        // which never equals an expected string, so ServerHolds keeps waiting instead of failing
        // on a bad read.
        if (!doc || !doc->Find(field) || !doc->Find(field)->IsString()) return std::nullopt;
        return doc->Find(field)->AsString();
    }
    /// Runs until the server's document of the cub named `name` has `field` at `value`.
    bool ServerHolds(const std::string& name, const std::string& field, const std::string& value) {
        return RunUntil([&] { return TextField(CubDocument(name), field) == value; });
    }
    static std::vector<std::string> CardNames() {
        std::vector<std::string> names;
        auto& cubs = Object(std::string(HomeContent) + "/CubList/Cubs");
        // Destroyed cards can still be counted among the children, so they are skipped to leave
        // only the live ones.
        for (std::size_t i = 0; i < cubs.ChildCount(); ++i)
            if (!cubs.Child(i).IsDestroyed()) names.push_back(cubs.Child(i).Name());
        return names;
    }
};

// Walks the add panel from the first year click to the stored document, then reopens it to check
// that nothing carried over.
TEST_F(CubPanels, ACubIsAddedInThreeStepsWithItsNameTitleCased) {
    OpenSignedIn(Staff("ann"));
    Go(std::string(HomeContent) + "/CubsPlaceholder/CreateCubButton");
    EXPECT_THAT(ShownSteps(), ElementsAre("Year"));

    // A second choice within the 100 ms wait does nothing: the first wins.
    driver.Click(Step("Year") + "/Grid/2019");
    driver.Click(Step("Year") + "/Grid/2018");
    EXPECT_EQ(ButtonColour("Year", "2019"), Drawn(Colors::Yellow));
    EXPECT_EQ(ButtonColour("Year", "2018"), Drawn(Colors::White));
    RunMs(450);
    EXPECT_THAT(ShownSteps(), ElementsAre("Month"));
    Go(Step("Month") + "/Grid/3");
    EXPECT_THAT(ShownSteps(), ElementsAre("Name"));

    // Back to the month step keeps the choice and its colour.
    Go(std::string(AddCub) + "/BackButton");
    EXPECT_THAT(ShownSteps(), ElementsAre("Month"));
    EXPECT_EQ(ButtonColour("Month", "3"), Drawn(Colors::Yellow));
    Go(Step("Month") + "/Grid/3");

    const std::string name = Step("Name") + "/NameInput";
    // Three spaces count as no name: the field is marked invalid, and typing again clears the
    // message.
    TypeInto(name, "   ");
    Click(Step("Name") + "/SubmitButton");
    EXPECT_EQ(StatusText(), "Don't forget to enter a name!");
    EXPECT_FALSE(Field(name).IsValid());
    TypeInto(name, "  mia ROSE ");
    EXPECT_EQ(StatusText(), "");
    Click(Step("Name") + "/SubmitButton");
    // Submitting rewrites the field itself: "  mia ROSE " loses its outer spaces and each word
    // gets one leading capital.
    EXPECT_EQ(Field(name).Text(), "Mia Rose");
    ASSERT_TRUE(RunUntil([] { return ShownPanels() == std::vector<std::string>{"Account"}; }));
    EXPECT_THAT(CardNames(), ElementsAre("Cub1"));
    EXPECT_EQ(TextOf(std::string(HomeContent) + "/CubList/Cubs/Cub1/NameText"), "Mia Rose");
    // Year 2019 and month 3 are stored as "2019-03", with the month padded to two digits. The year
    // also shows that the ignored 2018 click left no trace.
    EXPECT_TRUE(ServerHolds("Mia Rose", "born", "2019-03"));

    // Each showing starts again at the year step with nothing chosen.
    Go(std::string(HomeContent) + "/CubList/Button/AddCubButton");
    EXPECT_THAT(ShownSteps(), ElementsAre("Year"));
    EXPECT_EQ(ButtonColour("Year", "2019"), Drawn(Colors::White));
    EXPECT_EQ(Field(name).Text(), "");
}

// Each save attempt fixes one field and expects the complaint to move on to the next one, so the
// order of the checks is part of what is tested.
TEST_F(CubPanels, TheEditorChecksNameYearAndMonthInOrderAndSavesTheNameAsTyped) {
    OpenSignedIn(Staff("ben"));
    // A cub created with zero for year and month opens in the editor with both of those fields
    // empty, which the year and month errors below depend on.
    Result(CubStore::CreateCub("Leo", 0, 0));
    Go(std::string(HomeContent) + "/CubsPlaceholder/CreateCubButton");
    Go(std::string(AddCub) + "/BackButton");
    Go(std::string(HomeContent) + "/CubList/Cubs/Cub1");
    const std::string fields = std::string(EditCub) + "/Fields/";
    EXPECT_EQ(TextOf(std::string(EditCub) + "/NameText"), "Leo");
    EXPECT_EQ(Field(fields + "NameInput").Text(), "Leo");
    EXPECT_EQ(Field(fields + "YearInput").Text(), "");
    EXPECT_EQ(Field(fields + "MonthInput").Text(), "");

    TypeInto(fields + "NameInput", "  ");
    Click(std::string(EditCub) + "/SaveButton");
    EXPECT_EQ(StatusText(), "Don't forget to enter a name!");
    // The outer spaces are dropped but the capitals are kept, so the card later reads "leo MAX",
    // unlike the title casing of the add panel.
    TypeInto(fields + "NameInput", "  leo MAX ");
    Click(std::string(EditCub) + "/SaveButton");
    EXPECT_EQ(StatusText(), "Don't forget to enter a birth year!");
    EXPECT_FALSE(Field(fields + "YearInput").IsValid());

    Click(fields + "YearInput");
    // Time is run on before and after the choice, so the picker has opened when it is clicked and
    // its result is in the field when it is read.
    RunMs(500);
    Click("PortraitCanvas/YearModal/Container/Grid/older");
    RunMs(500);
    EXPECT_EQ(Field(fields + "YearInput").Text(), "older");
    EXPECT_EQ(StatusText(), "");
    Click(std::string(EditCub) + "/SaveButton");
    EXPECT_EQ(StatusText(), "Don't forget to enter a birth month!");

    Click(fields + "MonthInput");
    RunMs(500);
    Click("PortraitCanvas/MonthModal/Container/Grid/Mar");
    RunMs(500);
    Click(std::string(EditCub) + "/SaveButton");
    ASSERT_TRUE(RunUntil([] { return ShownPanels() == std::vector<std::string>{"Account"}; }));
    EXPECT_EQ(TextOf(std::string(HomeContent) + "/CubList/Cubs/Cub1/NameText"), "leo MAX");
    // The choice "older" is stored as the year 2000, and "Mar" becomes "03".
    EXPECT_TRUE(ServerHolds("leo MAX", "born", "2000-03"));
    // Every avatar was dressed on an active object, the first card included.
    EXPECT_FALSE(LogHolds("must be active"));
}

TEST_F(CubPanels, ARemovalNeedsTheTypedWordThenShowsItsSuccessAndReturnsHome) {
    OpenSignedIn(Staff("cat"), {{"Mia", 0}, {"Leo", 0}});
    const std::string userId = Auth::UserId();
    // Mia's id is read while she is still first in the store, because her document has to be found
    // after the removal.
    const std::string miaId = *(*CubStore::Cubs())[0]->CubId;
    Go(std::string(HomeContent) + "/CubList/Cubs/Cub1");
    const std::string modal = std::string(EditCub) + "/RemoveCubModal";
    const std::string confirm = modal + "/Container/Fields/ConfirmInput";
    const std::string status = modal + "/Container/Status";

    // A cancel returns to the editor with its buttons usable.
    Click(std::string(EditCub) + "/RemoveCubLink");
    RunMs(500);
    EXPECT_EQ(TextOf(modal + "/Container/Header/InfoText"),
              "Type 'Remove' to remove Mia from your account. \r\nYou cannot undo this action!");
    Click(modal + "/Container/CloseButton");
    RunMs(300);
    EXPECT_FALSE(Shown(modal));
    // Opening the modal a second time proves that the cancel left the editor's link working.
    Click(std::string(EditCub) + "/RemoveCubLink");
    RunMs(500);
    EXPECT_TRUE(Shown(modal));

    // An empty entry, extra words, a cut-off word and a different word all get the same message.
    // The trace names the entry that failed.
    for (const char* refused : {"", "remove me", "Remov", "delete"}) {
        SCOPED_TRACE(refused);
        TypeInto(confirm, refused);
        Click(modal + "/Container/RemoveButton");
        EXPECT_EQ(StatusText(status), "Type 'Remove' and then tap the Remove button");
        EXPECT_FALSE(Field(confirm).IsValid());
    }
    // Case and outer spaces are ignored, so this entry is accepted where "remove me" was not.
    TypeInto(confirm, "  REMOVE  ");
    // The clock is read before the click, so the 750 ms minimum below covers the whole time the
    // progress message is up.
    const std::int64_t at = NowMs();
    Click(modal + "/Container/RemoveButton");
    EXPECT_EQ(StatusText(status), "Removing Mia...");
    ASSERT_TRUE(RunUntil([&] { return StatusText(status) == "Removing Mia - Success!"; }));
    EXPECT_GE(NowMs() - at, 750);
    // The flag starts false and is set by a callback 900 ms after the success message appears. If
    // the modal closed sooner, or the callback never ran, the later expectation fails.
    bool openAt900 = false;
    At(NowMs() + 900, [&] { openAt900 = Shown(modal); });
    ASSERT_TRUE(RunUntil([] { return ShownPanels() == std::vector<std::string>{"Account"}; }));
    EXPECT_TRUE(openAt900);
    // Cards are numbered by position, so Leo moves up to Cub1. The name text is what shows which
    // cub is left.
    EXPECT_THAT(CardNames(), ElementsAre("Cub1"));
    EXPECT_EQ(TextOf(std::string(HomeContent) + "/CubList/Cubs/Cub1/NameText"), "Leo");
    // The account's entry of the cub is marked removed; the game deletes no document.
    const auto doc = OnServer("cubs/" + miaId);
    ASSERT_TRUE(doc);
    const auto* users = doc->Find("users");
    ASSERT_TRUE(users && users->IsMap());
    // The users map is keyed by account id. Each lookup is asserted before it is dereferenced, so
    // a missing entry ends the test instead of crashing it.
    ASSERT_TRUE(users->AsMap().Find(userId));
    EXPECT_EQ(*users->AsMap().Find(userId), Value("Removed"));
}

}  // namespace
}  // namespace Ostrevan::testing

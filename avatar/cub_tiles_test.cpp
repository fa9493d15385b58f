// The cub cards of the account area and the removable card, made from their scene parts over "UIScene":
// each shows its cub standing still with its name, follows the cub's changes while active, and hands its
// click on.

#include <gmock/gmock.h>

#include "avatar/cub_card.h"
#include "avatar/cub_skeleton.h"
#include "avatar/cub_tiles.h"
#include "avatar/testing/cub_screens_fixture.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The cub is written before `Start`, so that the store has an entry by the time `SetUp` takes
// index 0, which it does without checking for an empty list.
class CubCards : public CubScreensTest {
protected:
    void SetUp() override {
        CubScreensTest::SetUp();
        WriteCubs({{"Mia", "Head/boy3", "Body/safari", 2, 1, 6}});
        Start();
        ViewManager::OpenView("CubCreatorView");  // a plain screen under the cards
        RunMs(10);
        cub = (*CubStore::Cubs())[0];
    }
    // `build` has to put a `T` on the card's root object, because the result of `GetComponent` is
    // dereferenced unchecked. The instance is named as well as the prefab, since the tests reach
    // its parts by paths such as "Canvas/CubCard/Button".
    template <class T>
    T& Make(void (*build)(GameObject&), const char* name) {
        GameObject& card =
            platform::scene::Instantiate(platform::scene::Prefab(name, build), &Object("Canvas"));
        card.SetName(name);
        return *card.GetComponent<T>();
    }
    // Reads track 0 only. A looping animation gets the suffix " loop", so expecting plain
    // "buildStill" also asserts that it does not loop; an empty track gives "none".
    static std::string Still(CubTile& tile) {
        const auto entry = tile.Avatar()->AnimationState()->GetCurrent(0);
        return entry ? entry->AnimationName() + (entry->Loop() ? " loop" : "") : "none";
    }
    static std::vector<std::string> Look(CubTile& tile) {
        return tile.Avatar()->GetSkeleton()->GetSkin()->Parts();
    }
    std::shared_ptr<Cub> cub;
    // Filled by the click callbacks in order, so a test checks both who was clicked and how often.
    std::vector<std::string> clicks;
};

TEST_F(CubCards, TheAccountCardShowsItsCubFollowsItQuietlyAndHandsItsClickOn) {
    auto& card = Make<CubCard>(Scenes::BuildCubCard, "CubCard");
    card.SetupCub(cub);
    card.OnClick = [this](const std::shared_ptr<Cub>& clicked) { clicks.push_back(clicked->Name); };
    EXPECT_EQ(card.Avatar(), Object("Canvas/CubCard/Avatar/Mask/CubUI").GetComponent<CubSkeleton>());
    EXPECT_EQ(card.NameText()->GetText(), "Mia");
    EXPECT_EQ(Still(card), "buildStill");
    // The cub was written with a head and a body only; the hat in this list is an addition of the
    // look.
    EXPECT_THAT(Look(card), ElementsAre("baseSkeleton", "face", "Head/boy3", "Body/safari", "Hat/safari2"));

    driver.Click("Canvas/CubCard/Button");
    // The card itself, away from its button: its name is drawn, not tapped.
    driver.Click("Canvas/CubCard/NameText");
    EXPECT_THAT(clicks, ElementsAre("Mia", "Mia"));

    Succeeds(cub->Update("Maya", "Head/girl2", "Body/inuit", 1, 1, 9));
    EXPECT_EQ(card.NameText()->GetText(), "Maya");
    // The look does not simply repeat the stored parts: the cub now has "Head/girl2", yet with
    // this body "Head/inuit1" is drawn in its place, and the earlier hat is gone.
    EXPECT_THAT(Look(card), ElementsAre("baseSkeleton", "face", "Head/inuit1", "Body/inuit"));
    EXPECT_FALSE(LoggedStartingWith("CubCard.OnCubChanged()"));
    // Hidden, it keeps what it showed.
    card.GetGameObject().SetActive(false);
    Succeeds(cub->Update("Mo"));
    EXPECT_EQ(card.NameText()->GetText(), "Maya");
}

TEST_F(CubCards, TheRemovableCardLogsChangesAndItsRemoveButtonHandsTheCardOn) {
    auto& card = Make<CubScrollCard>(Scenes::BuildCubScrollCard, "CubScrollCard");
    card.SetupCub(cub);
    card.OnRemoveClick = [this](CubScrollCard& clicked) { clicks.push_back(clicked.GetCub()->Name); };
    EXPECT_EQ(card.NameText()->GetText(), "Mia");
    EXPECT_EQ(Still(card), "buildStill");
    driver.Click("Canvas/CubScrollCard/Card/RemoveButton");
    EXPECT_THAT(clicks, ElementsAre("Mia"));
    Succeeds(cub->Update("Maya"));
    EXPECT_EQ(card.NameText()->GetText(), "Maya");
    EXPECT_TRUE(Logged(testing_support::Info("CubScrollCard.OnCubChanged() True")));
    // A smile, then half a second.
    auto smile = card.PlaySmile();
    // The animation has changed before any time has been run; only the completion of `smile`
    // waits.
    EXPECT_EQ(Still(card), "buildSelected");
    // The two runs bracket the half second: at 490 ms the task must still be pending, at 510 ms it
    // must be done.
    RunMs(490);
    EXPECT_FALSE(smile.IsCompleted());
    RunMs(20);
    EXPECT_TRUE(smile.IsCompleted());
}

TEST_F(CubCards, ACardWithoutACubIgnoresItsClickAndANullCubChangesNothing) {
    auto& card = Make<CubCard>(Scenes::BuildCubCard, "CubCard");
    // The callback dereferences its argument, so a click handed on with a null cub would not
    // merely add an entry to `clicks`.
    card.OnClick = [this](const std::shared_ptr<Cub>& clicked) { clicks.push_back(clicked->Name); };
    card.SetupCub(nullptr);
    EXPECT_TRUE(Logged(testing_support::Error("CubCard.SetupCub() no cub")));
    driver.Click("Canvas/CubCard/Button");
    EXPECT_THAT(clicks, IsEmpty());
}

}  // namespace
}  // namespace Ostrevan::testing

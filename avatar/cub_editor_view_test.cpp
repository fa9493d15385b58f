// The cub editor in the scene that starts with it: the opening without arguments, the selected cub shown,
// the voice-overs, the name saved through the name keyboard (nothing written for the same name, a failed
// save freeing the screen), and the back and panel buttons.

#include "avatar/cub_editor_view.h"

#include <gmock/gmock.h>

#include "avatar/cub_skeleton.h"
#include "avatar/testing/cub_screens_fixture.h"
#include "backend/auth.h"
#include "platform/ui/input_field.h"

namespace Ostrevan::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::Error;

constexpr const char* View = "Canvas/ViewManager/CubEditorView";

class CubEditor : public CubScreensTest {
protected:
    /// The editor's scene on a device with these cubs, the first selected, the editor reopened with
    /// `CubEditorViewArgs(playInitialVO)` as a hub would.
    void StartSelected(const std::vector<std::string>& cubs, bool playInitialVO) {
        // The cubs go to the device before Start so the run can load them, and one is selected
        // afterwards, once the store has them. The scene's own first opening therefore happens
        // without a selected cub; Reopen supplies the opening the tests look at.
        WriteCubs(Named(cubs));
        Start(std::string(Scenes::CubEditorSceneName));
        CubStore::SetSelectedCub((*CubStore::Cubs())[0]);
        Reopen(playInitialVO);
    }
    void Reopen(bool playInitialVO) {
        // Passing through the hub makes this a new opening of the editor, and leaves a
        // "CubHubView(none)" entry in `opened` unless the test clears it. Sounds logged up to that
        // point are dropped, so PlaysOf counts from this opening.
        ViewManager::OpenView("CubHubView");
        RunMs(10);
        platform::media::AudioLog::Current().Clear();
        ViewManager::OpenView("CubEditorView", std::make_shared<CubEditorViewArgs>(playInitialVO));
        RunMs(1);
        openedAt = NowMs();
    }
    static CubEditorView& Editor() { return *Object(View).GetComponent<CubEditorView>(); }
    static std::string Field() {
        return Object(std::string(View) + "/NameInput").GetComponent<OV_InputField>()->Text();
    }
    /// Types a name on the name keyboard and submits it.
    void TypeName(const std::string& name) {
        driver.Click(std::string(View) + "/NameInput");
        RunMs(600);
        auto& input = *Object("Canvas/KeyboardModal/Input").GetComponent<platform::ui::InputField>();
        input.SetText("");
        // Keys are named by their capital letter, so "Zoe" taps Z, O and E; the tests expect the
        // keyboard to hand back "Zoe" with its own casing. Names passed here must be made of
        // letters that have a key.
        for (char letter : name)
            driver.Click(fmt::format("Canvas/KeyboardModal/Container/Keys/{}",
                                     static_cast<char>(std::toupper(letter))));
        driver.Click("Canvas/KeyboardModal/SubmitButton");
        RunMs(1000);
    }
    /// The names the field handed on from the keyboard.
    std::vector<std::string> submitted;
    void Submitted(const std::string& name) { submitted.push_back(name); }
    platform::core::Subscription submits;
    // Call it once the scene has started, as it looks up the field, and before TypeName, as
    // earlier submissions are not recorded.
    void WatchSubmits() {
        submits = Object(std::string(View) + "/NameInput")
                      .GetComponent<OV_InputField>()
                      ->OnKeyboardSubmit()
                      .Subscribe(this, &CubEditor::Submitted);
    }
};

TEST_F(CubEditor, AsTheScenesStartViewItLogsTheMissingArgumentsAndStaysUsable) {
    // A cub is on the device but none is selected, which is why the field stays empty and a
    // missing cub is logged ahead of the missing arguments.
    WriteCubs(Named({"Mia"}));
    Start(std::string(Scenes::CubEditorSceneName));
    RunMs(2000);
    EXPECT_THAT(ShownViews(), ElementsAre("CubEditorView"));
    EXPECT_THAT(Errors(), ElementsAre("CubEditorView.OnViewOpen() no selected cub",
                                      "CubEditorView.OnViewOpen() needs CubEditorViewArgs"));
    EXPECT_THAT(PlaysOf("CubEditor0"), IsEmpty());
    EXPECT_EQ(Field(), "");
    EXPECT_FALSE(Editor().IsBusy());
}

TEST_F(CubEditor, OpenedWithoutItsArgumentsItGoesBackToThePreviousView) {
    StartSelected({"Mia"}, false);
    ViewManager::OpenView("CubHubView");
    RunMs(10);
    opened.clear();
    ViewManager::OpenView("CubEditorView");
    RunMs(1500);
    EXPECT_THAT(Errors(), Contains("CubEditorView.OnViewOpen() needs CubEditorViewArgs"));
    EXPECT_THAT(opened, ElementsAre("CubHubView(none)"));
    EXPECT_THAT(ShownViews(), ElementsAre("CubHubView"));
}

TEST_F(CubEditor, ItShowsTheSelectedCubIdlingAndSaysItsFirstLineOnlyWhenAsked) {
    StartSelected({"Mia", "Leo"}, true);
    EXPECT_EQ(Field(), "Mia");
    auto& avatar = *Object(std::string(View) + "/CubLargeUI").GetComponent<CubSkeleton>();
    const auto entry = avatar.AnimationState()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->AnimationName(), "buildIdle");
    EXPECT_TRUE(entry->Loop());
    RunMs(1000);
    // Reopen reads the clock 1 ms after the opening: with the opening at 1000, openedAt is 1001
    // and the line is due at 1001 - 1 + 500 = 1500.
    EXPECT_THAT(PlaysOf("CubEditor0"), ElementsAre(openedAt - 1 + 500));
    Reopen(false);
    RunMs(1000);
    EXPECT_THAT(PlaysOf("CubEditor0"), IsEmpty());
    // Opening the keyboard says the second line, 500 ms after the tap.
    driver.Click(std::string(View) + "/NameInput");
    // The clock is read after the click has returned, so the check allows 2 ms either way: 498 to
    // 502 passes.
    const std::int64_t tappedAt = NowMs();
    RunMs(1000);
    ASSERT_EQ(PlaysOf("CubEditor1").size(), 1u);
    EXPECT_NEAR(static_cast<double>(PlaysOf("CubEditor1")[0] - tappedAt), 500, 2);
}

TEST_F(CubEditor, TheSameNameWritesNothingAndANewOneIsSaved) {
    StartSelected({"Mia"}, false);
    const auto before = std::filesystem::last_write_time(DeviceFiles::PathOf(CubStore::cubsFilename));
    const std::size_t steps = DeviceFiles::Faults().Completed.size();
    WatchSubmits();
    TypeName("Mia");
    // The field did hand the name on, so the unchanged file below means that the submission
    // arrived and was not written.
    EXPECT_THAT(submitted, ElementsAre("Mia"));
    EXPECT_FALSE(Editor().IsBusy());
    EXPECT_EQ(DeviceFiles::Faults().Completed.size(), steps);
    EXPECT_EQ(std::filesystem::last_write_time(DeviceFiles::PathOf(CubStore::cubsFilename)), before);

    TypeName("Zoe");
    EXPECT_THAT(submitted, ElementsAre("Mia", "Zoe"));
    EXPECT_FALSE(Editor().IsBusy());
    EXPECT_EQ(CubStore::SelectedCub()->Name, "Zoe");
    EXPECT_GT(DeviceFiles::Faults().Completed.size(), steps);
    // Loads the cubs again so the name is checked as stored, not just in the object the rename
    // changed.
    CubStore::LoadLocalCubs();
    EXPECT_EQ(CubNames(), std::vector<std::string>{"Zoe"});
}

TEST_F(CubEditor, AFailedSaveIsLoggedShowsTheOldNameAndFreesTheScreen) {
    // The account is made first and the run restarted, so the scene starts already signed in; the
    // check on Auth::Status guards that, as the failure below depends on it.
    const auto created = App().Auth().CreateUserWithEmailAndPassword(Staff("ann"), "secret-pass");
    ASSERT_TRUE(Await(created));
    WriteCubs(Named({"Mia"}));
    RestartRun();
    Start(std::string(Scenes::CubEditorSceneName));
    ASSERT_EQ(Auth::Status(), AuthStatus::Authed);
    // A cub the account's documents do not know: its write cannot be made.
    CubStore::SetSelectedCub(std::make_shared<Cub>("Mia", "Head/boy1", "Body/body1Outfit1", 0, 0, 0));
    Reopen(false);
    RunMs(2000);
    TypeName("Zoe");
    ASSERT_TRUE(RunUntil([] { return !Editor().IsBusy(); }, 5000));
    EXPECT_THAT(Errors(), Contains(::testing::StartsWith("CubEditorView.HandleKeyboardSubmit(): ")));
    EXPECT_EQ(CubStore::SelectedCub()->Name, "Mia");
    EXPECT_EQ(Field(), "Mia");
    // The screen answers again.
    driver.Click(std::string(View) + "/SkinButton");
    RunMs(1000);
    // The hub entry comes from Reopen; the editor's own opening leaves none.
    EXPECT_THAT(opened, ElementsAre("CubHubView(none)", "CubCreatorView(creating false Skin)"));
}

TEST_F(CubEditor, EachPanelButtonOpensTheCreatorForEditingThereAndBackOpensTheHubOnce) {
    struct Case {
        const char* button;
        const char* opened;
    };
    const Case cases[] = {
        {"SkinButton", "CubCreatorView(creating false Skin)"},
        {"HeadButton", "CubCreatorView(creating false Head)"},
        {"OutfitButton", "CubCreatorView(creating false Outfit)"},
        {"BackButton", "CubHubView(none)"},
    };
    StartSelected({"Mia"}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The previous tap left the editor busy and its sound in the log; a new opening resets
        // both. Clearing `opened` afterwards matters for BackButton, whose single expected hub
        // entry would otherwise be joined by the one from Reopen.
        Reopen(false);
        opened.clear();
        driver.Click(fmt::format("{}/{}", View, c.button));
        EXPECT_TRUE(Editor().IsBusy());
        EXPECT_EQ(platform::media::AudioLog::Current().CountOf("Tap"), 1u);
        // A second tap while busy: it must open nothing, and the 1.5 s gives a wrongly accepted
        // one time to show.
        driver.Click(std::string(View) + "/SkinButton");
        RunMs(1500);
        EXPECT_THAT(opened, ElementsAre(c.opened));
    }
}

}  // namespace
}  // namespace Ostrevan::testing

// The form controls of "UIScene" as built, driven through the input layer on the virtual clock: the
// parental gate in both orientations, the name keyboard and the month and year pickers feeding a field.
// The local calendar date is 2026-12-31 23:30 (UTC is already in 2027), so with the default settings the
// latest accepted year of birth is 2008.

#include "scenes/form_controls.h"

#include <gmock/gmock.h>

#include "platform/media/audio_log.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/scenes.h"
#include "scenes/ui_scene.h"
#include "shell/birth_year_check.h"
#include "shell/guard_modal.h"
#include "shell/keyboard_modal.h"
#include "shell/ov_input_field.h"
#include "shell/picker_modal.h"
#include "shell/testing/shell_fixture.h"
#include "shell/ui_color.h"
#include "state/catalogues/colors.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using platform::ui::RectTransform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Loads "UIScene" afresh for each test and drives it by object path. The helpers share `trace`,
// where callbacks leave one timed line each, and `close`, which a gate's callback fills in. Both
// gates have the same child layout, so the helpers take a `portrait` flag and differ only in the
// root path.
class FormControls : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // At ten hours behind UTC, 23:30 on 31 December is already 09:30 on 1 January in UTC. An
        // age of 18 counted from the local year gives 2026 - 18 = 2008. Counted from the UTC year
        // it would give 2009, which the boundary test expects to be refused.
        loop.SetTimeZone(std::chrono::hours(-10), "Pacific/Honolulu");
        Scenes::LoadBuiltinAssets();
        // The form controls alone: without the splash, whose route covers the screen with the fade at
        // about 4 s, the scene opens no start view.
        platform::scene::SceneManager::RegisterScene(Scenes::UISceneName, [](platform::scene::Scene& scene) {
            Scenes::BuildUIScene(scene);
            // This runs inside the scene's builder, so the flag is off before the load is reported
            // complete. Roots without a ViewManager are skipped.
            for (GameObject* root : scene.GetRootGameObjects())
                if (auto* navigator = root->GetComponentInChildren<ViewManager>(true))
                    navigator->HasSplashView = false;
        });
        auto load = platform::scene::SceneManager::LoadSceneAsync(Scenes::UISceneName);
        // The load advances with the virtual clock, so it has to be pumped here. Completion and
        // success are asserted separately: a load that ends in an exception still completes, and
        // the next line then prints its text.
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        ASSERT_TRUE(load.IsCompletedSuccessfully()) << platform::core::FullText(load.Exception());
        RunMs(50);
    }

    static std::string GatePath(bool portrait) {
        return portrait ? "PortraitCanvas/GuardModal" : "Canvas/GuardModal";
    }
    // Tests that tap or watch something on the portrait canvas call this first. The gate instance
    // itself can be looked up before that.
    static void ShowPortraitCanvas() { Object("PortraitCanvas").SetActive(true); }
    /// The wrong-field-type warnings so far, without the log's prefix.
    std::vector<std::string> TypeWarnings() const {
        // Matches by substring and keeps log order, so a test can check which accessor warned and
        // in what sequence.
        std::vector<std::string> lines;
        for (const auto& line : bench.LogMessages())
            if (line.find("KeyboardType is not") != std::string::npos) lines.push_back(line);
        return lines;
    }
    // The count runs from the start of the log, so tests take a baseline first and compare the
    // difference.
    static std::size_t Plays(const char* clip) { return platform::media::AudioLog::Current().CountOf(clip); }

    /// Opens a gate whose callback records "{ms} passed|refused" and keeps the close function.
    void OpenGate(bool portrait) {
        // The callback runs later, when the gate has an answer, and not during this call. A
        // refused year does not run it, so `trace` and `close` stay as they were until a year is
        // accepted or the close button is tapped. `trace` is not cleared here; a test that opens
        // gates repeatedly must do that itself.
        auto callback = [this](bool passed, GuardModal::CloseFunction closeGate) {
            trace.push_back(fmt::format("{} {}", NowMs(), passed ? "passed" : "refused"));
            close = std::move(closeGate);
        };
        if (portrait)
            GuardModal::OpenModalPortrait(callback);
        else
            GuardModal::OpenModal(callback);
    }
    // Clicks one key per character, in order, so `digits` may hold nothing but 0 to 9. The gate
    // drops keys while it is opening or busy, hence the waits before most calls.
    void Digits(bool portrait, std::string_view digits) {
        for (char c : digits) driver.Click(fmt::format("{}/Container/Keypad/Key{}", GatePath(portrait), c));
    }
    /// The four boxes as shown, '_' for an empty one.
    static std::string Boxes(bool portrait) {
        // Reads the text objects on screen and not the gate's own state, so after three digits of
        // 1985 the result is "198_".
        std::string shown;
        for (int i = 1; i <= 4; ++i) {
            const auto& text = Object(fmt::format("{}/Container/Year/Digit{}/Text", GatePath(portrait), i))
                                   .GetComponent<platform::ui::Text>()
                                   ->GetText();
            shown += text.empty() ? "_" : text;
        }
        return shown;
    }
    /// The boxes' colours, W for White and G for Gold2.
    static std::string BoxColours(bool portrait) {
        std::string colours;
        for (int i = 1; i <= 4; ++i) {
            const auto color = Object(fmt::format("{}/Container/Year/Digit{}", GatePath(portrait), i))
                                   .GetComponent<platform::ui::Image>()
                                   ->GetColor();
            // A colour that is neither of the two becomes '?', so a comparison with a string of W
            // and G fails and shows which box is off.
            colours += color == Drawn(Colors::White) ? "W" : color == Drawn(Colors::Gold2) ? "G" : "?";
        }
        return colours;
    }

    platform::ui::UiDriver driver;
    // Has no target until a gate has answered, so tests call it after `trace` shows "passed" or
    // "refused". A later answer replaces it.
    GuardModal::CloseFunction close;
};

// ---- the parental gate ----

TEST_F(FormControls, TheGateTakesTheEarliestYearAndTheLatestAdultYearAndRefusesTheYearsBeyond) {
    struct Case {
        const char* year;
        bool accepted;
    };
    // Each accepted limit is paired with the year just beyond it. "0000" checks that four zeros
    // count as a year that is too early and not as an empty entry.
    const Case cases[] = {{"1900", true}, {"1899", false}, {"2008", true}, {"2009", false}, {"0000", false}};
    for (bool portrait : {false, true}) {
        if (portrait) ShowPortraitCanvas();
        // A refused case leaves the gate open, so the next round opens a gate that is already
        // showing. "2008", for example, is typed after "1899" was refused and the modal opened
        // again. The round must therefore start with empty boxes whatever came before.
        for (const Case& c : cases) {
            trace.clear();
            const auto errors = Plays("ErrorSound");
            OpenGate(portrait);
            // Waits out the 0.4 s pop-in, during which digits are dropped.
            RunMs(400);
            Digits(portrait, c.year);
            RunMs(10);
            if (c.accepted) {
                EXPECT_THAT(trace, ElementsAre(::testing::EndsWith("passed"))) << c.year;
                EXPECT_EQ(Plays("ErrorSound"), errors) << c.year;
                // An accepted year does not hide the gate by itself. The caller does that, and the
                // 200 ms run is the length of the fade.
                auto closing = close();
                RunMs(200);
                EXPECT_TRUE(closing.IsCompletedSuccessfully()) << c.year;
            } else {
                // A wrong year is no answer for the caller: the error sound plays, the callback
                // stays silent and the gate waits for another try.
                EXPECT_THAT(trace, IsEmpty()) << c.year;
                EXPECT_EQ(Plays("ErrorSound"), errors + 1) << c.year;
                // The refused digits stay visible for 200 ms. With the 10 ms already run, this
                // passes that moment and the boxes are empty again.
                RunMs(200);
                EXPECT_EQ(Boxes(portrait), "____") << c.year;
                EXPECT_TRUE(Shown(GatePath(portrait))) << c.year;
            }
        }
    }
}

TEST_F(FormControls, TheGateReadsItsTwoSettings) {
    // The earliest year becomes 1950 and the age 21, so the latest year is 2026 - 21 = 2005. Both
    // refused years, 1949 and 2006, would pass under the default limits, so the test fails if the
    // settings are not read.
    BirthYearCheck::SetSettings({1950, 21});
    OpenGate(false);
    RunMs(400);
    Digits(false, "1949");
    // Without this wait the next digits would fall into the 200 ms after the refusal and be
    // dropped.
    RunMs(300);
    Digits(false, "2006");
    RunMs(300);
    EXPECT_THAT(trace, IsEmpty());
    Digits(false, "2005");
    EXPECT_THAT(trace, ElementsAre(::testing::EndsWith("passed")));
}

TEST_F(FormControls, TheGateIgnoresDigitsWhileOpeningAfterARefusalAndAfterAnAcceptedYear) {
    OpenGate(false);
    RunMs(100);
    // The voice line is tied to the end of the pop-in: not yet played at 100 ms, played once by
    // 400 ms.
    EXPECT_EQ(Plays("GrabAGrownUp"), 0u);
    Digits(false, "19");  // during the 0.4 s pop-in
    EXPECT_EQ(Boxes(false), "____");
    RunMs(300);
    EXPECT_EQ(Plays("GrabAGrownUp"), 1u);

    Digits(false, "1899");
    const auto refusedAt = NowMs();
    EXPECT_EQ(Boxes(false), "1899");
    Digits(false, "2");  // within the 200 ms that follow
    EXPECT_EQ(Boxes(false), "1899");
    // Runs to 198 ms after the refusal whatever the clicks in between took. The 4 ms that follow
    // cross the 200 ms mark, so the clearing is pinned to a window of 198 to 202 ms.
    RunMs(refusedAt + 198 - NowMs());
    EXPECT_EQ(Boxes(false), "1899");
    RunMs(4);
    EXPECT_EQ(Boxes(false), "____");

    Digits(false, "1985");
    EXPECT_THAT(trace, ElementsAre(::testing::EndsWith("passed")));
    // After an accepted year the gate is busy, so a digit, the back key and the close button are
    // tried in turn. None may change the boxes or report a second answer.
    Digits(false, "1");
    driver.Click("Canvas/GuardModal/Container/Keypad/BackKey");
    driver.Click("Canvas/GuardModal/CloseButton");
    EXPECT_EQ(Boxes(false), "1985");
    EXPECT_EQ(trace.size(), 1u);  // the callback once per opening
}

TEST_F(FormControls, TheBackKeyEmptiesTheLastBoxAndDoesNothingOnAnEmptyEntry) {
    OpenGate(false);
    RunMs(400);
    // An empty box is drawn in Gold2 and a filled one in White, so the colours show the entry's
    // length even where the text is not checked.
    EXPECT_EQ(BoxColours(false), "GGGG");
    Digits(false, "198");
    EXPECT_EQ(Boxes(false), "198_");
    EXPECT_EQ(BoxColours(false), "WWWG");
    const std::string back = "Canvas/GuardModal/Container/Keypad/BackKey";
    driver.Click(back);
    EXPECT_EQ(Boxes(false), "19__");
    EXPECT_EQ(BoxColours(false), "WWGG");
    driver.Click(back);
    driver.Click(back);
    EXPECT_EQ(BoxColours(false), "GGGG");
    driver.Click(back);  // a fourth does nothing
    EXPECT_EQ(BoxColours(false), "GGGG");
    // Typing a full year after the surplus back key shows that the position did not drop below the
    // first box. Had it done so, the digits would land in the wrong boxes or a fifth one would be
    // needed.
    Digits(false, "2001");
    EXPECT_EQ(Boxes(false), "2001");
    EXPECT_THAT(trace, ElementsAre(::testing::EndsWith("passed")));
}

TEST_F(FormControls, AKeyHidesItsShadowWhilePressedAndPlaysTheTapSound) {
    OpenGate(false);
    RunMs(400);
    const std::string key = "Canvas/GuardModal/Container/Keypad/Key7";
    const auto taps = Plays("Tap");
    // Press and release are split because the digit is entered on key down: the box shows 7 and
    // the sound has played while the finger is still on the key.
    driver.Press(key);
    EXPECT_FALSE(Object(key + "/Shadow").ActiveSelf());
    EXPECT_EQ(Plays("Tap"), taps + 1);
    EXPECT_EQ(Boxes(false), "7___");
    driver.Release();
    EXPECT_TRUE(Object(key + "/Shadow").ActiveSelf());
}

TEST_F(FormControls, ADigitPressedWithASecondFingerWhileFourAreHeldIsIgnored) {
    OpenGate(false);
    RunMs(400);
    Digits(false, "198");
    // Two drivers with their own touch ids, so that one key can be held while another goes down.
    platform::ui::UiDriver first, second;
    // This is the fourth digit, and it completes 1985 at the moment of the press. The press on 6
    // then arrives while the first finger is still down.
    first.UseTouch(0).Press("Canvas/GuardModal/Container/Keypad/Key5");
    second.UseTouch(1).Press("Canvas/GuardModal/Container/Keypad/Key6");
    EXPECT_EQ(Boxes(false), "1985");
    first.Release();
    second.Release();
    EXPECT_THAT(trace, ElementsAre(::testing::EndsWith("passed")));
    // The index stays at 4, one past the last box. A fifth digit taken here would have moved it
    // beyond the four boxes.
    EXPECT_EQ(GuardModal::Landscape()->Index(), 4);
}

TEST_F(FormControls, TheGateStaysUntilTheCallerClosesItAndTheCloseTaskEndsWithTheFade) {
    OpenGate(false);
    RunMs(400);
    const auto taps = Plays("Tap");
    // The close button is the way to a "refused" answer. It reports and plays the tap sound, but
    // leaves the gate on screen.
    driver.Click("Canvas/GuardModal/CloseButton");
    EXPECT_THAT(trace, ElementsAre(::testing::EndsWith("refused")));
    EXPECT_EQ(Plays("Tap"), taps + 1);
    // Two seconds is ten times the fade, so a gate that closed by itself would be gone by now.
    RunMs(2000);
    ASSERT_TRUE(Shown("Canvas/GuardModal"));
    Digits(false, "1980");  // busy until the next opening
    EXPECT_EQ(Boxes(false), "____");

    const auto start = NowMs();
    auto closing = close();
    std::string midway;
    // The sample is scheduled before time runs and fires inside the RunMs calls below, while
    // `midway` and `closing` are still in scope.
    At(start + 100, [&] {
        midway = fmt::format("{:.3f} {}",
                             Object("Canvas/GuardModal").GetComponent<platform::ui::CanvasGroup>()->Alpha(),
                             closing.IsCompleted());
    });
    // 99 ms and then 101 ms make exactly the 200 ms of the fade. The sample at 100 ms falls in the
    // second run, and the task must be complete at its end.
    RunMs(99);
    EXPECT_FALSE(closing.IsCompleted());
    RunMs(101);
    // Half-way through, the remaining opacity is (1 - 0.5)^3 = 0.125.
    EXPECT_EQ(midway, "0.125 false");  // cubic ease-out
    EXPECT_TRUE(closing.IsCompletedSuccessfully());
    EXPECT_FALSE(Shown("Canvas/GuardModal"));
}

TEST_F(FormControls, EachOrientationHasItsGateAndASecondOneTakesOverWithItsLine) {
    // The portrait gate is registered even though its canvas has not been shown yet in this test.
    ASSERT_NE(GuardModal::Landscape(), nullptr);
    ASSERT_NE(GuardModal::Portrait(), nullptr);
    EXPECT_NE(GuardModal::Landscape(), GuardModal::Portrait());
    EXPECT_TRUE(GuardModal::Portrait()->IsPortrait);
    EXPECT_FALSE(Shown("Canvas/GuardModal"));
    // Loading the scene must not log a duplicate by itself. The lines are kept so that they can be
    // cut off the second reading.
    const auto before = EngineLines(platform::core::LogLevel::Error);
    EXPECT_THAT(before, ::testing::Not(::testing::Contains(::testing::HasSubstr("instances detected"))));
    ShowPortraitCanvas();
    for (bool portrait : {true, false}) {
        // Created inactive so that `IsPortrait` is set before the gate wakes and registers.
        // Activated earlier, it could register for the wrong orientation.
        auto& object = platform::ui::CreateUiObject("SecondGate",
                                                    &Object(portrait ? "PortraitCanvas" : "Canvas"), false);
        auto& gate = object.AddComponent<GuardModal>();
        gate.IsPortrait = portrait;
        object.SetActive(true);
        EXPECT_EQ(portrait ? GuardModal::Portrait() : GuardModal::Landscape(), &gate);
    }
    auto lines = EngineLines(platform::core::LogLevel::Error);
    // Drops the lines that were there before, leaving the two from the loop in its order, portrait
    // first.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before.size()));
    EXPECT_THAT(lines,
                ElementsAre("Multiple portrait instances detected", "Multiple landscape instances detected"));
}

// ---- the name keyboard and the pickers feeding a field ----

TEST_F(FormControls, EveryFormModalFadesInEasingInAndPopsItsCardInEasingOut) {
    ShowPortraitCanvas();
    struct Case {
        const char* path;
        std::function<void()> open;
    };
    // These openings are never answered: the loop hides each modal directly, so the callback has
    // nothing to do.
    auto none = [](const std::optional<std::string>&) {};
    // A field that only lends its text, placeholder and limit to the openings.
    auto& object = platform::ui::CreateUiObject("Source", &Object("Canvas"), false);
    object.AddComponent<platform::ui::InputField>();
    auto& src = object.AddComponent<OV_InputField>();
    object.SetActive(true);
    const Case cases[] = {
        {"Canvas/GuardModal", [this] { OpenGate(false); }},
        {"PortraitCanvas/GuardModal", [this] { OpenGate(true); }},
        {"Canvas/KeyboardModal", [&] { KeyboardModal::OpenChild(src, none); }},
        {"PortraitCanvas/MonthModal", [&] { MonthModal::OpenModalPortrait(src, none); }},
        {"PortraitCanvas/YearModal", [&] { YearModal::OpenModalPortrait(src, none); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Shown(c.path)) << c.path;
        const auto start = NowMs();
        c.open();
        std::pair<float, float> midway;
        // Captures `midway` and `c` by reference, so the sample has to fire in this round. The 500
        // ms run below makes sure it does.
        At(start + 100, [&] {
            midway = {Object(c.path).GetComponent<platform::ui::CanvasGroup>()->Alpha(),
                      Object(std::string(c.path) + "/Container").GetTransform().LocalScale().x};
        });
        RunMs(500);
        // The fade lasts 200 ms, so at 100 ms it is at 0.5, and 0.5^3 = 0.125.
        EXPECT_NEAR(midway.first, 0.125f, 1e-3) << c.path;                      // half-way, cubic ease-in
        // The pop lasts 400 ms, so at 100 ms it is at 0.25, and 1 - 0.75^3 is about 0.578.
        EXPECT_NEAR(midway.second, 1 - 0.75f * 0.75f * 0.75f, 1e-3) << c.path;  // a quarter, cubic ease-out
        // Hides the modal without its closing fade, so it does not cover the next one.
        Object(c.path).SetActive(false);
    }
}

// Adds fields made on the fly, so a test covers the whole way from a tap on the field through the
// modal and back to the field's text. Submits go to `trace` with their time, and openings are
// counted in `opens`.
class FieldsAndKeyboards : public FormControls {
protected:
    /// A field under `parent` at `position` (from the screen centre), its input limited to `limit`.
    OV_InputField& MakeField(const std::string& name, GameObject& parent, KeyboardType type, int limit = 0,
                             platform::scene::Vector2 position = {0, -440}) {
        // The object stays inactive until its parts, type and handlers are set, so the field wakes
        // fully configured.
        auto& object = platform::ui::CreateUiObject(name, parent, false);
        RectTransform::Of(object).SetSize({500, 100});
        RectTransform::Of(object).SetAnchoredPosition(position);
        object.AddComponent<platform::ui::Image>();
        // The names "Text Area", "Text" and "Placeholder" are the paths by which the tests look up
        // these children.
        auto& area = platform::ui::CreateUiObject("Text Area", object);
        auto& shown = platform::ui::CreateUiObject("Text", area).AddComponent<platform::ui::Text>();
        auto& hint = platform::ui::CreateUiObject("Placeholder", area).AddComponent<platform::ui::Text>();
        // With raycasts off on both texts, a tap in the middle of the field reaches the field's
        // own image.
        shown.SetRaycastTarget(false);
        hint.SetRaycastTarget(false);
        hint.SetText("Name");
        auto& input = object.AddComponent<platform::ui::InputField>();
        input.SetTextComponent(&shown);
        input.SetPlaceholder(&hint);
        input.SetCharacterLimit(limit);
        auto& field = object.AddComponent<OV_InputField>();
        field.KeyboardType = type;
        field.ValidImage = "KeyboardInput";
        field.InvalidImage = "DigitBox";
        field.OnKeyboardSubmit().Add(this, &FieldsAndKeyboards::Submitted);
        field.OnKeyboardOpen().Add(this, &FieldsAndKeyboards::Opened);
        object.SetActive(true);
        return field;
    }
    // This is the input inside the keyboard modal, which holds a working copy. The field that
    // opened it keeps its own text until a submit.
    static platform::ui::InputField& KeyboardInput() {
        return *Object("Canvas/KeyboardModal/Input").GetComponent<platform::ui::InputField>();
    }
    void Key(const std::string& name) { driver.Click("Canvas/KeyboardModal/Container/Keys/" + name); }
    // Records when the event fires, not when the key was tapped, which is how the tests measure
    // the closing fade.
    void Submitted(const std::string& text) { trace.push_back(fmt::format("{} submit {}", NowMs(), text)); }
    void Opened() { ++opens; }
    int opens = 0;
};

TEST_F(FieldsAndKeyboards, TheKeyboardOpensOnATrimmedTitleCasedNameAndBackLeavesTheFieldAlone) {
    OV_InputField& field = MakeField("NameInput", Object("Canvas"), KeyboardType::Child, 12);
    field.SetText("  ann marie ");
    driver.Click("Canvas/NameInput");
    EXPECT_TRUE(Shown("Canvas/KeyboardModal"));
    EXPECT_EQ(opens, 1);
    // The copy is trimmed and title-cased on opening; the field itself still holds the raw text,
    // as the check after Back shows.
    EXPECT_EQ(KeyboardInput().GetText(), "Ann Marie");
    EXPECT_EQ(KeyboardInput().CharacterLimit(), 12);
    EXPECT_EQ(Object("Canvas/KeyboardModal/Input/Text Area/Placeholder")
                  .GetComponent<platform::ui::Text>()
                  ->GetText(),
              "Name");
    RunMs(400);
    EXPECT_TRUE(KeyboardInput().IsFocused());
    // The caret starts at the end, behind the nine characters of "Ann Marie".
    EXPECT_EQ(KeyboardInput().CaretPosition(), 9u);
    driver.Click("Canvas/KeyboardModal/BackButton");
    RunMs(300);
    EXPECT_FALSE(Shown("Canvas/KeyboardModal"));
    EXPECT_EQ(field.Text(), "  ann marie ");
    EXPECT_THAT(trace, IsEmpty());

    driver.Click("Canvas/NameInput");
    RunMs(400);
    // Which of the three clips plays is left open, so their counts are added up and the sum has to
    // grow by one.
    const auto confirmations = Plays("Confirmation1") + Plays("Confirmation2") + Plays("Confirmation3");
    driver.Click("Canvas/KeyboardModal/SubmitButton");
    const auto doneAt = NowMs();
    EXPECT_EQ(Plays("Confirmation1") + Plays("Confirmation2") + Plays("Confirmation3"), confirmations + 1);
    RunMs(300);
    EXPECT_EQ(field.Text(), "Ann Marie");
    // The field is told 200 ms after the tap, when the modal has faded out.
    EXPECT_THAT(trace, ElementsAre(fmt::format("{} submit Ann Marie", doneAt + 200)));
}

TEST_F(FieldsAndKeyboards, AKeyInsertsAtTheCaretAndTheNameIsTitleCasedAgain) {
    OV_InputField& field = MakeField("NameInput", Object("Canvas"), KeyboardType::Child, 12);
    field.SetText("bob");
    driver.Click("Canvas/NameInput");
    RunMs(400);
    Key("A");
    // The key is an A, but inside a word it ends up lower case because the whole name is cased
    // again after the insert.
    EXPECT_EQ(KeyboardInput().GetText(), "Boba");
    KeyboardInput().SetCaretPosition(1);
    Key("X");
    EXPECT_EQ(KeyboardInput().GetText(), "Bxoba");
    EXPECT_EQ(KeyboardInput().CaretPosition(), 2u);
    // At the front the casing shifts: Z becomes the capital and the former first letter B drops to
    // lower case.
    KeyboardInput().SetCaretPosition(0);
    Key("Z");
    EXPECT_EQ(KeyboardInput().GetText(), "Zbxoba");
    KeyboardInput().SetCaretPosition(3);
    // The space goes in after "Zbx", and the K typed next starts a new word, so it keeps its
    // capital: "Zbx Koba".
    Key("Space");
    Key("K");
    EXPECT_EQ(KeyboardInput().GetText(), "Zbx Koba");
    // The first Backspace removes the K and the second the space, which joins the two halves again
    // with the caret back at 3.
    Key("Backspace");
    Key("Backspace");
    EXPECT_EQ(KeyboardInput().GetText(), "Zbxoba");
    EXPECT_EQ(KeyboardInput().CaretPosition(), 3u);
    KeyboardInput().SetCaretPosition(0);
    Key("Backspace");  // at the first position nothing changes
    EXPECT_EQ(KeyboardInput().GetText(), "Zbxoba");
    EXPECT_TRUE(KeyboardInput().IsFocused());
}

TEST_F(FieldsAndKeyboards, KeysAreIgnoredWhileTheKeyboardOpensAndEnterClosesOnKeyUp) {
    MakeField("NameInput", Object("Canvas"), KeyboardType::Child, 12).SetText("Al");
    driver.Click("Canvas/NameInput");
    // Half-way through the 400 ms opening, so the B is dropped.
    RunMs(200);
    Key("B");
    EXPECT_EQ(KeyboardInput().GetText(), "Al");
    RunMs(200);
    // Unlike the gate's digits, Enter acts on release: 100 ms of holding leaves the keyboard idle.
    driver.Press("Canvas/KeyboardModal/Container/Keys/Enter");
    RunMs(100);
    EXPECT_FALSE(KeyboardModal::Instance()->IsBusy());
    driver.Release();
    EXPECT_TRUE(KeyboardModal::Instance()->IsBusy());
    const auto upAt = NowMs();
    RunMs(300);
    // The 200 ms count from the key up. Counted from the key down, the submit would come 100 ms
    // earlier.
    EXPECT_THAT(trace, ElementsAre(fmt::format("{} submit Al", upAt + 200)));
}

TEST_F(FieldsAndKeyboards, TheCharacterLimitStopsTypingAndZeroMeansNoLimit) {
    OV_InputField& limited = MakeField("NameInput", Object("Canvas"), KeyboardType::Child, 3);
    limited.SetText("bob");
    driver.Click("Canvas/NameInput");
    RunMs(400);
    // "Bob" already fills the limit of three, so the X is dropped. After a Backspace there is room
    // for one letter and it gives "Box".
    Key("X");
    EXPECT_EQ(KeyboardInput().GetText(), "Bob");
    Key("Backspace");
    Key("X");
    EXPECT_EQ(KeyboardInput().GetText(), "Box");
    driver.Click("Canvas/KeyboardModal/SubmitButton");
    RunMs(300);
    EXPECT_EQ(limited.Text(), "Box");

    // Placed at y -300 because the first field is still there at -440. Both are 100 high, so they
    // end at -350 and begin at -390 and a tap cannot hit the wrong one.
    OV_InputField& unlimited = MakeField("FreeInput", Object("Canvas"), KeyboardType::Child, 0, {0, -300});
    EXPECT_EQ(unlimited.CharLimit(), 0);
    driver.Click("Canvas/FreeInput");
    RunMs(400);
    for (const char* letter : {"Q", "U", "I", "N", "C", "E", "Space", "A", "D", "A", "M", "S", "O", "N"})
        Key(letter);
    driver.Click("Canvas/KeyboardModal/SubmitButton");
    RunMs(300);
    EXPECT_EQ(unlimited.Text(), "Quince Adamson");

    // A device-keyboard field without a limit takes typing too.
    OV_InputField& typed = MakeField("EmailInput", Object("Canvas"), KeyboardType::Default, 0, {0, -160});
    // A field of this type takes typed characters itself, without the keyboard modal, and its text
    // is not title-cased.
    driver.Click("Canvas/EmailInput");
    driver.Type("someone.with.a.long.address@example.com");
    EXPECT_EQ(typed.Text(), "someone.with.a.long.address@example.com");
}

TEST_F(FieldsAndKeyboards, AFieldThatIsNotInteractableShowsAtHalfOpacityAndIgnoresTaps) {
    OV_InputField& field = MakeField("NameInput", Object("Canvas"), KeyboardType::Child, 12);
    field.SetInteractable(false);
    EXPECT_EQ(field.GetComponent<platform::ui::CanvasGroup>()->Alpha(), 0.5f);
    const auto taps = Plays("Tap");
    driver.Click("Canvas/NameInput");
    // Longer than the whole opening animation, so a modal that opened late would be seen too.
    RunMs(500);
    EXPECT_FALSE(Shown("Canvas/KeyboardModal"));
    EXPECT_EQ(Plays("Tap"), taps);
    field.SetInteractable(true);
    EXPECT_EQ(field.GetComponent<platform::ui::CanvasGroup>()->Alpha(), 1.0f);
    driver.Click("Canvas/NameInput");
    EXPECT_TRUE(Shown("Canvas/KeyboardModal"));
}

TEST_F(FieldsAndKeyboards, AnInvalidFieldIsValidAgainAtTheFirstChange) {
    OV_InputField& field = MakeField("EmailInput", Object("Canvas"), KeyboardType::Default);
    auto& image = *field.GetComponent<platform::ui::Image>();
    auto& text = *Object("Canvas/EmailInput/Text Area/Text").GetComponent<platform::ui::Text>();
    auto& hint = *Object("Canvas/EmailInput/Text Area/Placeholder").GetComponent<platform::ui::Text>();
    // MakeField gives the image no sprite, so the field has applied its valid look itself by now.
    EXPECT_EQ(image.Sprite(), "KeyboardInput");
    field.SetInvalid();
    EXPECT_FALSE(field.IsValid());
    EXPECT_EQ(image.Sprite(), "DigitBox");
    EXPECT_EQ(image.GetColor(), Drawn(OV_InputField::InvalidColorBackground));
    EXPECT_EQ(text.GetColor(), Drawn(OV_InputField::InvalidColorText));
    EXPECT_EQ(hint.GetColor(), Drawn(OV_InputField::InvalidColorPlaceholder));
    // Focus alone does not clear the mark; it takes a change of the text, here the first typed
    // character.
    driver.Click("Canvas/EmailInput");
    EXPECT_FALSE(field.IsValid());
    driver.Type("a");
    EXPECT_TRUE(field.IsValid());
    EXPECT_EQ(image.Sprite(), "KeyboardInput");
    EXPECT_EQ(image.GetColor(), Drawn(OV_InputField::ValidColorBackground));
    EXPECT_EQ(text.GetColor(), Drawn(OV_InputField::ValidColorText));
    EXPECT_EQ(hint.GetColor(), Drawn(OV_InputField::ValidColorPlaceholder));
}

// Shows the portrait canvas for every test, since the pickers and the fields that open them lie on
// it.
class Pickers : public FieldsAndKeyboards {
protected:
    void SetUp() override {
        FieldsAndKeyboards::SetUp();
        ShowPortraitCanvas();
    }
    // Returns the names of the yellow buttons in grid order. A button that is neither yellow nor
    // white fails the test here, so a wrong colour is not just left out of the result.
    static std::vector<std::string> Lit(const char* picker) {
        std::vector<std::string> lit;
        GameObject& grid = Object(fmt::format("PortraitCanvas/{}/Container/Grid", picker));
        for (std::size_t i = 0; i < grid.ChildCount(); ++i) {
            const auto color = grid.Child(i).GetComponent<platform::ui::Image>()->GetColor();
            if (color == Drawn(Colors::Yellow))
                lit.push_back(grid.Child(i).Name());
            else
                EXPECT_EQ(color, Drawn(Colors::White)) << grid.Child(i).Name();
        }
        return lit;
    }
    void Pick(const char* picker, const std::string& value) {
        driver.Click(fmt::format("PortraitCanvas/{}/Container/Grid/{}", picker, value));
    }
};

TEST_F(Pickers, TheMonthPickerLightsTheFieldsMonthAndAFirstPickIsTheResult) {
    OV_InputField& field = MakeField("MonthInput", Object("PortraitCanvas"), KeyboardType::Month);
    field.SetMonth(3);
    EXPECT_EQ(field.Text(), "Mar");
    driver.Click("PortraitCanvas/MonthInput");
    EXPECT_TRUE(Shown("PortraitCanvas/MonthModal"));
    EXPECT_EQ(opens, 1);
    EXPECT_THAT(Lit("MonthModal"), ElementsAre("Mar"));
    RunMs(400);
    // The baseline sits before both picks: the total grows by one, so the ignored second pick
    // makes no sound either.
    const auto taps = Plays("Tap");
    Pick("MonthModal", "Jun");
    const auto pickedAt = NowMs();
    EXPECT_THAT(Lit("MonthModal"), ElementsAre("Jun"));
    Pick("MonthModal", "Jul");  // within the 100 ms
    EXPECT_THAT(Lit("MonthModal"), ElementsAre("Jun"));
    EXPECT_EQ(Plays("Tap"), taps + 1);
    RunMs(400);
    // The choice stays lit for 100 ms, then the modal fades for 200 ms, and after that the field
    // gets its text.
    EXPECT_THAT(trace, ElementsAre(fmt::format("{} submit Jun", pickedAt + 100 + 200)));
    EXPECT_FALSE(Shown("PortraitCanvas/MonthModal"));
    EXPECT_EQ(field.GetMonth(), 6);

    // An empty field lights nothing, which also shows that the June of the last opening does not
    // linger.
    field.SetText("");
    driver.Click("PortraitCanvas/MonthInput");
    EXPECT_THAT(Lit("MonthModal"), IsEmpty());
}

TEST_F(Pickers, TheCloseButtonAndTheBackdropCloseWithNothingAndTheFieldKeepsItsText) {
    OV_InputField& field = MakeField("MonthInput", Object("PortraitCanvas"), KeyboardType::Month);
    field.SetMonth(11);
    for (bool backdrop : {false, true}) {
        driver.Click("PortraitCanvas/MonthInput");
        RunMs(400);
        // The point {30, 30} lies at the edge of the screen, outside the card, so the tap lands on
        // the backdrop.
        if (backdrop)
            driver.ClickAt({30, 30});
        else
            driver.Click("PortraitCanvas/MonthModal/Container/CloseButton");
        RunMs(300);
        EXPECT_FALSE(Shown("PortraitCanvas/MonthModal")) << backdrop;
    }
    EXPECT_EQ(field.Text(), "Nov");
    EXPECT_THAT(trace, IsEmpty());
    // What the picker hands its caller then is none.
    std::vector<std::string> results;
    // Opens the picker directly, since through the field a cancelled pick leaves no trace. An
    // absent value is recorded as "none".
    MonthModal::OpenModalPortrait(field, [&results](const std::optional<std::string>& value) {
        results.push_back(value.value_or("none"));
    });
    RunMs(400);
    driver.ClickAt({30, 30});
    RunMs(300);
    EXPECT_THAT(results, ElementsAre("none"));
    // A tap on the card between its buttons does not close it.
    driver.Click("PortraitCanvas/MonthInput");
    RunMs(400);
    // A point 560 away from the card's centre, still on the card but off its buttons. The card has
    // to stop the tap, or it would reach the backdrop and close the picker. The 300 ms run leaves
    // time for a fade to finish.
    driver.ClickAt(platform::ui::UiDriver::ScreenPosition("PortraitCanvas/MonthModal/Container") +
                   platform::scene::Vector2{0, -560});
    RunMs(300);
    EXPECT_TRUE(Shown("PortraitCanvas/MonthModal"));
}

TEST_F(Pickers, OlderStandsForTheYear2000) {
    OV_InputField& field = MakeField("YearInput", Object("PortraitCanvas"), KeyboardType::Year);
    // An empty year field reads as 0, and setting 0 empties it again further down.
    EXPECT_EQ(field.GetYear(), 0);
    driver.Click("PortraitCanvas/YearInput");
    RunMs(400);
    Pick("YearModal", "older");
    RunMs(400);
    EXPECT_EQ(field.Text(), "older");
    EXPECT_EQ(field.GetYear(), 2000);
    field.SetYear(1987);
    EXPECT_EQ(field.Text(), "1987");
    EXPECT_EQ(field.GetYear(), 1987);
    // The mapping works both ways: setting 2000 writes "older", just as "older" reads back as
    // 2000.
    field.SetYear(2000);
    EXPECT_EQ(field.Text(), "older");
    field.SetYear(0);
    EXPECT_EQ(field.Text(), "");
    EXPECT_THAT(TypeWarnings(), IsEmpty());
}

TEST_F(Pickers, TheYearPickerOffersNinetyYearsUpToTheLatestAdultYearThenOlder) {
    const auto values = Scenes::YearPickerValues(2008);
    ASSERT_EQ(values.size(), 91u);
    EXPECT_EQ(values.front(), "2008");
    // Ninety years from 2008 end at 2008 - 89 = 1919, at index 89, which leaves index 90 for
    // "older".
    EXPECT_EQ(values[89], "1919");
    EXPECT_EQ(values.back(), "older");
    // The built grid must start at the same year as the gate's limit, worked out from the local
    // date.
    GameObject& grid = Object("PortraitCanvas/YearModal/Container/Grid");
    ASSERT_EQ(grid.ChildCount(), 91u);
    EXPECT_EQ(grid.Child(0).Name(), "2008");
}

TEST_F(Pickers, MonthsOutOfRangeShowNothingAndTheWrongFieldTypeWarnsButCarriesOn) {
    OV_InputField& month = MakeField("MonthInput", Object("PortraitCanvas"), KeyboardType::Month);
    // 13 and 0 are the values just outside 1 to 12; both leave the field empty, without a warning.
    month.SetMonth(13);
    EXPECT_EQ(month.Text(), "");
    month.SetMonth(0);
    EXPECT_EQ(month.Text(), "");
    // Month names are matched with their case, so "jan" counts as no month while "Jan", written by
    // SetMonth(1), reads as 1.
    month.SetText("jan");
    EXPECT_EQ(month.GetMonth(), 0);
    month.SetMonth(1);
    EXPECT_EQ(month.GetMonth(), 1);
    EXPECT_THAT(TypeWarnings(), IsEmpty());

    // From here the accessors do not fit the field's type. They warn but still do their work: the
    // year is written into the month field, and a name field takes and returns month 12.
    EXPECT_EQ(month.GetYear(), 0);
    month.SetYear(1990);
    EXPECT_EQ(month.Text(), "1990");
    OV_InputField& name = MakeField("NameInput", Object("PortraitCanvas"), KeyboardType::Child, 0, {0, -300});
    name.SetMonth(12);
    EXPECT_EQ(name.GetMonth(), 12);
    // One warning per mismatched call, in call order. The matching calls above added none.
    EXPECT_THAT(TypeWarnings(),
                ElementsAre("GetYear() KeyboardType is not Year", "SetYear() KeyboardType is not Year",
                            "SetMonth() KeyboardType is not Month", "GetMonth() KeyboardType is not Month"));
}

}  // namespace
}  // namespace Ostrevan::testing

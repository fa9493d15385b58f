// The small controls of the forms and panels through the input layer, on the virtual clock: the keypad
// key family's table, the gate panel, the on/off switch, the status line, the tabs and the tap relay.

#include <gmock/gmock.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/audio_manager.h"
#include "shell/birth_year_check.h"
#include "shell/clicker.h"
#include "shell/guard_panel.h"
#include "shell/keypad_key.h"
#include "shell/ov_toggle.h"
#include "shell/page.h"
#include "shell/panel_tab.h"
#include "shell/status.h"
#include "shell/tab.h"
#include "shell/testing/sound_fixture.h"
#include "shell/ui_color.h"
#include "state/catalogues/colors.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives the tests a canvas, an audio manager and a small asset list, on top of the sound fixture.
// Derived fixtures must call this SetUp before building their own control, since they place it on
// the canvas.
class FormWidgets : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The lengths and sizes matter to the tests below: a sound's length sets how long it
        // plays, and the two sprites differ only in height, 310 against 270.
        platform::content::AssetCatalog::Current().Add(platform::content::Manifest::Parse(
            R"({"label": "Widgets", "sounds": {"GrabAGrownUp": {"length": 3.5}, "ErrorSound": {"length": 0.6}},
                "sprites": {"TabOn": {"width": 360, "height": 310}, "TabOff": {"width": 360, "height": 270}}})"));
        Make<AudioManager>("AudioManager", [](AudioManager& a) {
            a.tapSound = TapSound(platform::media::AudioClip::Load("Tap"));
            a.sounds = {Sound::Named("GrabAGrownUp"), Sound::Named("ErrorSound")};
        });
        canvas = &platform::ui::CreateUiObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
    }
    // Adds an image to each box so that the pointer has something to hit. Boxes laid over a
    // control therefore have to switch their raycast target off where the control itself should
    // get the tap.
    GameObject& Box(const std::string& name, GameObject& parent, Vector2 size, Vector2 position = {}) {
        auto& object = platform::ui::CreateUiObject(name, parent);
        RectTransform::Of(object).SetSize(size);
        RectTransform::Of(object).SetAnchoredPosition(position);
        object.AddComponent<platform::ui::Image>();
        return object;
    }
    // Counts the plays logged so far, so an expected number includes the earlier taps of the same
    // test.
    static std::size_t Count(const char* clip) { return platform::media::AudioLog::Current().CountOf(clip); }

    GameObject* canvas = nullptr;
    platform::ui::UiDriver driver;
};

TEST_F(FormWidgets, TheKeypadKeyFamilyHasItsFourClassesEachReportingItsOwnValue) {
    std::vector<std::string_view> names;
    // ElementsAre fixes both number and order, so a class added to or moved within the table must
    // be added here too.
    for (const KeypadKeyRow& row : KeypadKeyRows) names.push_back(row.ClassName);
    EXPECT_THAT(names, ElementsAre("NumKey", "GuardKey", "BackKey", "KeyboardKey"));
    struct Case {
        const char* className;
        const char* label;
        KeyType type;
        const char* value;
    };
    const Case cases[] = {{"NumKey", "7", KeyType::Character, "7"},
                          {"NumKey", "\u00E99", KeyType::Character, "\u00E9"},  // a whole character
                          {"GuardKey", "42", KeyType::Character, "4"},
                          {"BackKey", "", KeyType::Character, ""},
                          {"KeyboardKey", "Ab", KeyType::Character, "Ab"},
                          {"KeyboardKey", "<", KeyType::Backspace, "Backspace"},
                          {"KeyboardKey", "OK", KeyType::Enter, "Enter"}};
    for (const Case& c : cases) {
        auto& object = Box("Key", *canvas, {100, 100});
        platform::ui::CreateUiObject("Label", object).AddComponent<platform::ui::Text>().SetText(c.label);
        KeypadKey* key = KeypadKey::Add(object, c.className);
        ASSERT_NE(key, nullptr) << c.className;
        // The type is set after the key is added, so Value has to read it when asked rather than
        // at set-up.
        key->Type = c.type;
        EXPECT_EQ(key->Value(), c.value) << c.className << " " << c.label;
        platform::scene::Destroy(object);
        // A frame is run so that the destroyed key is gone before the next one of the same name is
        // made.
        bench.RunFrames(1);
    }
    auto& object = Box("Key", *canvas, {100, 100});
    // An unknown name must give null and exactly one error line; the known classes above must have
    // logged none.
    EXPECT_EQ(KeypadKey::Add(object, "ShiftKey"), nullptr);
    EXPECT_THAT(bench.Context().Log().Texts(platform::core::LogLevel::Error),
                ElementsAre("KeypadKey.Add() no class ShiftKey"));
}

// ---- the gate panel ----

class GuardPanels : public FormWidgets {
protected:
    void SetUp() override {
        FormWidgets::SetUp();
        // Ten hours behind UTC keeps the local year at 2026 while UTC is already in 2027. A check
        // made with the UTC year would take 2009 as 18 years ago and accept it, which the refusal
        // test would catch.
        loop.SetTimeZone(std::chrono::hours(-10), "Pacific/Honolulu");  // local 2026-12-31, UTC 2027
        auto& object = Box("GuardPanel", *canvas, {1000, 1000});
        // The panel is assembled while inactive and switched on last, so that its set-up finds the
        // text, the sticker and all ten keys in place.
        object.SetActive(false);
        platform::ui::CreateUiObject("YearText", object).AddComponent<platform::ui::Text>();
        Box("Sticker", object, {200, 200}, {300, 400});
        for (int d = 0; d < 10; ++d) {
            // The keys stand side by side without overlapping: Key0 is centred at -450, Key1 at
            // -350 and Key9 at 450, which fills the 1000-wide panel.
            auto& key =
                Box(fmt::format("Key{}", d), object, {100, 100}, {-450.f + 100 * static_cast<float>(d), 0});
            platform::ui::CreateUiObject("Label", key)
                .AddComponent<platform::ui::Text>()
                .SetText(fmt::format("{}", d));
            // The shadow is as large as its key and lies over it, so it must let the click
            // through.
            Box("Shadow", key, {100, 100}).GetComponent<platform::ui::Image>()->SetRaycastTarget(false);
            KeypadKey::Add(key, "GuardKey");
        }
        panel = &object.AddComponent<GuardPanel>();
        panel->OnSuccess().Add(this, &GuardPanels::Succeeded);
        object.SetActive(true);
    }
    // Each character names a key, so only 0 to 9 may be passed. A click is a press and a release,
    // so a fourth digit also sets off the check.
    void Digits(std::string_view digits) {
        for (char c : digits) driver.Click(fmt::format("Canvas/GuardPanel/Key{}", c));
    }
    std::string Year() const {
        return platform::scene::GameObject::Find("Canvas/GuardPanel/YearText")
            ->GetComponent<platform::ui::Text>()
            ->GetText();
    }
    float StickerScale() const {
        return platform::scene::GameObject::Find("Canvas/GuardPanel/Sticker")->GetTransform().LocalScale().x;
    }
    void Succeeded() { ++successes; }
    GuardPanel* panel = nullptr;
    int successes = 0;
};

TEST_F(GuardPanels, ItTakesDigitsAtOnceAndPopsItsStickerInBeforeTheLine) {
    // These digits come before StartPanel and must leave no trace: the year is still empty here
    // and starts as four blanks afterwards.
    Digits("19");
    EXPECT_EQ(Year(), "");  // busy until started
    panel->StartPanel();
    const auto start = NowMs();
    EXPECT_EQ(Year(), "____");
    EXPECT_FALSE(panel->IsBusy());
    std::vector<float> scales;
    // The samples are only scheduled here and are taken while the clock runs below. At 400 ms the
    // sticker has not begun to grow, and at 600 ms it is half-way.
    At(start + 400, [&] { scales.push_back(StickerScale()); });
    At(start + 600, [&] { scales.push_back(StickerScale()); });
    Digits("19");
    EXPECT_EQ(Year(), "19__");
    // Subtracting the present time makes the run end at 820 ms after the start, however long the
    // clicks took.
    bench.RunMs(start + 820 - NowMs());
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[0], 0);
    // Half-way through a cubic ease-out the scale is 1 - 0.5 * 0.5 * 0.5 = 0.875.
    EXPECT_NEAR(scales[1], 0.875f, 1e-3);  // cubic ease-out half-way
    EXPECT_EQ(StickerScale(), 1);
    // The line must begin at exactly 800 ms, the time the sticker needs to reach full size.
    EXPECT_THAT(Plays(),
                ::testing::Contains(::testing::StartsWith(fmt::format("{} GrabAGrownUp", start + 800))));
}

TEST_F(GuardPanels, ARefusedYearClearsAtOnceAndAnAcceptedOneReportsAndStaysBusy) {
    panel->StartPanel();
    Digits("2009");  // the local year is 2026: 2008 is the latest adult year
    // No time is run between the last digit and these checks, so the refusal has to clear the
    // boxes and free the panel at once.
    EXPECT_EQ(Count("ErrorSound"), 1u);
    EXPECT_EQ(Year(), "____");
    EXPECT_FALSE(panel->IsBusy());
    // Longer than the 0.6 s of ErrorSound, so the second refusal comes after the first sound has
    // ended.
    bench.RunMs(700);
    // Tries the other end of the range, a year too far back.
    Digits("1899");
    EXPECT_EQ(Count("ErrorSound"), 2u);
    EXPECT_EQ(Year(), "____");
    Digits("2008");
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(panel->IsBusy());
    // An accepted year leaves the panel busy, so one more digit neither changes the text nor
    // reports a second success.
    Digits("1");
    EXPECT_EQ(Year(), "2008");
    EXPECT_EQ(successes, 1);
}

TEST_F(GuardPanels, ADigitPressedWithASecondFingerWhileFourAreHeldIsIgnored) {
    panel->StartPanel();
    Digits("198");
    // Two drivers with their own touch numbers hold two keys down together. The first finger fills
    // the fourth place and the second finds none free, so 6 is dropped.
    platform::ui::UiDriver first, second;
    first.UseTouch(0).Press("Canvas/GuardPanel/Key5");
    second.UseTouch(1).Press("Canvas/GuardPanel/Key6");
    EXPECT_EQ(Year(), "1985");
    // Checking happens on release, and two releases follow one full year, so the count shows that
    // only one of them reports.
    first.Release();
    second.Release();
    EXPECT_EQ(successes, 1);
}

// ---- the switch ----

class Toggles : public FormWidgets {
protected:
    void SetUp() override {
        FormWidgets::SetUp();
        auto& object = Box("Switch", *canvas, {200, 80});
        object.SetActive(false);
        Box("Toggle", object, {80, 80});
        toggle = &object.AddComponent<OV_Toggle>();
        object.SetActive(true);
    }
    // The knob's local x is 60 when on and -60 when off; 0 is just where the fixture put it.
    float KnobX() const {
        return platform::scene::GameObject::Find("Canvas/Switch/Toggle")->GetTransform().LocalPosition().x;
    }
    platform::scene::Color Track() const { return toggle->GetComponent<platform::ui::Image>()->GetColor(); }
    float Alpha() const { return toggle->GetComponent<platform::ui::CanvasGroup>()->Alpha(); }
    OV_Toggle* toggle = nullptr;
};

TEST_F(Toggles, ATapSlidesTheKnobAndTurnsTheTrackGreenOverATenthOfASecond) {
    EXPECT_EQ(KnobX(), 0);  // set-up does not move the knob
    driver.Click("Canvas/Switch");
    const auto tapped = NowMs();
    EXPECT_EQ(Count("Tap"), 1u);
    std::pair<float, platform::scene::Color> midway;
    // At 50 of 100 ms the knob is half-way from 0 to 60, so at 30, and the track is half-way from
    // the image's white to green.
    At(tapped + 50, [&] { midway = {KnobX(), Track()}; });
    bench.RunMs(120);
    EXPECT_NEAR(midway.first, 30, 1e-3);
    EXPECT_TRUE(Approximately(midway.second,
                              Lerp(platform::scene::Color::White(), Drawn(Colors::Green), 0.5f), 1e-3f));
    EXPECT_EQ(KnobX(), 60);
    EXPECT_EQ(Track(), Drawn(Colors::Green));
}

TEST_F(Toggles, TwoTapsWithinATenthOfASecondEndInTheSecondTapsState) {
    driver.Click("Canvas/Switch");
    // The second tap arrives while the first slide is still running. If that slide were left to
    // finish, it could pull the knob back towards 60.
    bench.RunMs(40);
    driver.Click("Canvas/Switch");
    bench.RunMs(200);
    EXPECT_EQ(KnobX(), -60);
    EXPECT_EQ(Track(), Drawn(Colors::Grey));
    EXPECT_EQ(Count("Tap"), 2u);
}

TEST_F(Toggles, WhileLoadingItIgnoresTapsUntilSetIsOn) {
    toggle->SetLoadingState();
    // No time has run since the call, so the loading look, half transparent and off, must appear
    // without a slide.
    EXPECT_EQ(Alpha(), 0.5f);
    EXPECT_EQ(KnobX(), -60);
    EXPECT_EQ(Track(), Drawn(Colors::Grey));
    driver.Click("Canvas/Switch");
    bench.RunMs(200);
    EXPECT_EQ(KnobX(), -60);
    EXPECT_EQ(Count("Tap"), 0u);
    // SetIsOn ends the loading state and slides the knob without a tap sound; the single Tap
    // counted at the end belongs to the real tap after it.
    toggle->SetIsOn(true);
    EXPECT_EQ(Alpha(), 1.0f);
    bench.RunMs(200);
    EXPECT_EQ(KnobX(), 60);
    driver.Click("Canvas/Switch");
    bench.RunMs(200);
    EXPECT_EQ(KnobX(), -60);
    EXPECT_EQ(Count("Tap"), 1u);
}

// ---- the status line ----

class StatusLines : public FormWidgets {
protected:
    void SetUp() override {
        FormWidgets::SetUp();
        auto& object = Box("Status", *canvas, {800, 80});
        platform::ui::CreateUiObject("Text80-Heavy", object).AddComponent<platform::ui::Text>();
        status = &object.AddComponent<Status>();
    }
    /// "hidden", or "{text} {text colour} on {background}" with I for the info and E for the error colours.
    std::string Shown() const {
        // Tested first because a hidden line may still hold its old text and colours.
        if (!status->GetGameObject().ActiveSelf()) return "hidden";
        const auto* text = platform::scene::GameObject::Find("Canvas/Status/Text80-Heavy", true)
                               ->GetComponent<platform::ui::Text>();
        // Colours are compared exactly, and "?" marks one that is neither, so a wrong colour shows
        // up in the failing string.
        auto name = [](platform::scene::Color c, Color32 info, Color32 error) {
            return c == Drawn(info) ? "I" : c == Drawn(error) ? "E" : "?";
        };
        return fmt::format("{} {} on {}", text->GetText(),
                           name(text->GetColor(), Status::InfoColorText, Status::ErrorColorText),
                           name(status->GetComponent<platform::ui::Image>()->GetColor(),
                                Status::InfoColorBackground, Status::ErrorColorBackground));
    }
    Status* status = nullptr;
};

TEST_F(StatusLines, AMessageShowsOnlyWithTextAndAnErrorInItsOwnColours) {
    status->SetMessage("Saved");
    EXPECT_EQ(Shown(), "Saved I on I");
    status->SetMessage("");
    EXPECT_EQ(Shown(), "hidden");
    status->SetError("Wrong password");
    EXPECT_EQ(Shown(), "Wrong password E on E");
    status->Clear();
    EXPECT_EQ(Shown(), "hidden");
    // An empty error must hide the line just as an empty message does, rather than show an empty
    // box in the error colours.
    status->SetError("");
    EXPECT_EQ(Shown(), "hidden");
}

TEST_F(StatusLines, ClearingForAnotherFieldLeavesAFieldsError) {
    struct Case {
        const char* clearedFor;
        bool cleared;
    };
    for (const Case& c : {Case{"YearInput", false}, Case{"NameInput", true}, Case{"", true}}) {
        // Set anew in each round, so a round does not depend on whether the one before cleared it.
        status->SetError("Too long", "NameInput");
        status->Clear(c.clearedFor);
        EXPECT_EQ(Shown(), c.cleared ? "hidden" : "Too long E on E") << c.clearedFor;
    }
    // A message belongs to no field: only a clear for no field in particular takes it away.
    status->SetError("Too long", "NameInput");
    // The message replaces the error and must also drop its field; otherwise the clear for
    // NameInput would still match and hide it.
    status->SetMessage("Check your e-mail");
    status->Clear("NameInput");
    EXPECT_EQ(Shown(), "Check your e-mail I on I");
    status->Clear("");
    EXPECT_EQ(Shown(), "hidden");
}

// ---- tabs and the tap relay ----

TEST_F(FormWidgets, ATabReportsItsTapAndShowsOneOfItsTwoFaces) {
    auto& object = Box("Tab", *canvas, {300, 100}, {-400, 0});
    object.SetActive(false);
    // Both faces cover the whole tab, so they let the tap through to the tab beneath.
    Box("Selected", object, {300, 100}).GetComponent<platform::ui::Image>()->SetRaycastTarget(false);
    Box("Default", object, {300, 100}).GetComponent<platform::ui::Image>()->SetRaycastTarget(false);
    auto& tab = object.AddComponent<Tab>();
    object.SetActive(true);
    auto& pageObject = Box("Page", *canvas, {100, 100}, {400, 300});
    auto& page = pageObject.AddComponent<Page>();
    // The tab only reports its tap; this owner does the selecting and opens the page, as the
    // checks after the click rely on.
    struct Owner {
        Page* page;
        std::vector<Tab*> clicked;
        void Clicked(Tab* t) {
            clicked.push_back(t);
            t->SetSelected(true);
            page->SetActive(true);
        }
    } owner{&page, {}};
    tab.OnClick().Add(&owner, &Owner::Clicked);
    tab.SetSelected(false);
    page.SetActive(false);
    EXPECT_FALSE(tab.IsSelected());
    EXPECT_TRUE(platform::scene::GameObject::Find("Canvas/Tab/Default")->ActiveSelf());
    driver.Click("Canvas/Tab");
    EXPECT_THAT(owner.clicked, ElementsAre(&tab));
    EXPECT_TRUE(tab.IsSelected());
    // The face is hidden by now, so the search has to be told to include inactive objects.
    EXPECT_FALSE(platform::scene::GameObject::Find("Canvas/Tab/Default", true)->ActiveSelf());
    EXPECT_TRUE(pageObject.ActiveSelf());

    // A tab without a "Selected" child is never selected.
    auto& bare = Box("Bare", *canvas, {100, 100}, {0, -300}).AddComponent<Tab>();
    bare.SetSelected(true);
    EXPECT_FALSE(bare.IsSelected());
}

TEST_F(FormWidgets, APanelTabSwapsItsSpriteAndSizeAndRelaysItsButton) {
    auto& object = Box("SkinTab", *canvas, {100, 100});
    object.SetActive(false);
    object.AddComponent<platform::ui::Button>();
    auto& tab = object.AddComponent<PanelTab>();
    // Both sprite names are given before the object is switched on.
    tab.SelectedSprite = "TabOn";
    tab.DeselectedSprite = "TabOff";
    object.SetActive(true);
    struct Counter {
        int clicks = 0;
        void Clicked() { ++clicks; }
    } counter;
    tab.OnClick().Add(&counter, &Counter::Clicked);
    tab.SetSelected(true);
    EXPECT_EQ(object.GetComponent<platform::ui::Image>()->Sprite(), "TabOn");
    // The box was made 100 by 100, so this size can only have come from the sprite.
    EXPECT_EQ(RectTransform::Of(object).Size(), (Vector2{360, 310}));
    tab.SetTabProperties(false);
    EXPECT_EQ(object.GetComponent<platform::ui::Image>()->Sprite(), "TabOff");
    EXPECT_EQ(RectTransform::Of(object).Size(), (Vector2{360, 270}));
    driver.Click("Canvas/SkinTab");
    EXPECT_EQ(counter.clicks, 1);
    // The same click as before must now change nothing, so the count stays at 1.
    tab.SetActive(false);
    driver.Click("Canvas/SkinTab");
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(FormWidgets, AClickerRelaysTapsOnItsObject) {
    auto& clicker = Box("Backdrop", *canvas, {400, 400}).AddComponent<Clicker>();
    struct Counter {
        int clicks = 0;
        void Clicked() { ++clicks; }
    } counter;
    clicker.OnClick().Add(&counter, &Counter::Clicked);
    driver.Click("Canvas/Backdrop");
    // The box is 400 wide around the canvas centre, so a tap near the corner shows that the relay
    // answers only for its own area.
    driver.ClickAt({20, 20});  // outside it
    EXPECT_EQ(counter.clicks, 1);
}

}  // namespace
}  // namespace Ostrevan::testing

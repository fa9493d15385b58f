// The input field through the input layer: clicks focus it, typed text from the keyboard source goes in
// at the caret within the character limit (UTF-16 units), malformed text never gets in, passwords are
// masked, focus moves between fields and ends with a submit, the caret blinks on the virtual clock and
// the soft keyboard follows the focus.

#include "platform/ui/input_field.h"

#include <gmock/gmock.h>

#include "platform/core/text.h"
#include "platform/input/keyboard.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_fixture.h"

namespace platform::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every field made here reports to the same trace, so a test can check the order of events across
// several fields as well as within one. Take() hands over what was recorded since the last call.
class InputFields : public UiTest {
public:
    InputField& MakeField(const std::string& name, scene::Vector2 position) {
        scene::GameObject& object = MakeBox(name, position, {400, 80});
        auto& field = object.AddComponent<InputField>();
        auto& shown = CreateUiObject("Text", object).AddComponent<Text>();
        auto& hint = CreateUiObject("Placeholder", object).AddComponent<Text>();
        hint.SetText("Name");
        // Both setters refresh at once: the empty value is shown and the hint is enabled before
        // any typing.
        field.SetTextComponent(&shown);
        field.SetPlaceholder(&hint);
        field.ValueChanged().Add(this, &InputFields::OnChanged);
        field.Submitted().Add(this, &InputFields::OnSubmitted);
        field.EditEnded().Add(this, &InputFields::OnEnded);
        return field;
    }
    // The base fixture is constructed before this initialiser runs, so each test starts with one
    // empty, unfocused field.
    InputField& field = MakeField("Field", {0, 200});
    input::Keyboard& keyboard = input::Keyboard::Current();

    static std::string Shown(const InputField& f) { return f.TextComponent()->GetText(); }
    void Seconds(double s) { loop.RunFor(core::Seconds(s)); }

private:
    void OnChanged(const std::string& value) { trace.push_back("changed " + value); }
    void OnSubmitted(const std::string& value) { trace.push_back("submitted " + value); }
    void OnEnded(const std::string& value) { trace.push_back("ended " + value); }
};

TEST_F(InputFields, AClickFocusesItAndTypedTextGoesInAtTheCaret) {
    driver.Type("lost");  // nothing has the focus yet: dropped, not kept for later
    driver.Click("Field");
    EXPECT_TRUE(field.IsFocused());
    EXPECT_TRUE(field.Placeholder()->Enabled());
    driver.Type("Ann");
    EXPECT_EQ(field.CaretPosition(), 3u);
    // Puts the caret between "A" and "nn", so the next letter must land inside the value and leave
    // the caret at 2, right after it.
    field.SetCaretPosition(1);
    driver.Type("x");
    EXPECT_EQ(field.GetText(), "Axnn");
    EXPECT_EQ(field.CaretPosition(), 2u);
    EXPECT_EQ(Shown(field), "Axnn");
    EXPECT_FALSE(field.Placeholder()->Enabled());
    // Two steps from caret 2: the first removes "x", the second "A". Each raises its own event,
    // which is why "changed Ann" appears twice in the trace below.
    driver.Backspace(2);
    EXPECT_EQ(field.GetText(), "nn");
    EXPECT_EQ(field.CaretPosition(), 0u);
    driver.Backspace();   // at the first position nothing changes
    field.SetText("nn");  // the same value: no event
    EXPECT_THAT(Take(), ElementsAre("changed Ann", "changed Axnn", "changed Ann", "changed nn"));
    field.SetText("");
    EXPECT_TRUE(field.Placeholder()->Enabled());
}

TEST_F(InputFields, TheCharacterLimitCountsUtf16UnitsAndZeroMeansNone) {
    struct Case {
        int limit;
        const char* before;
        const char* typed;
        const char* after;
    };
    // The row with limit 5 separates units from bytes: three accented letters take six bytes but
    // three units, so 2 + 3 just fits.
    const Case cases[] = {
        {3, "ab", "\xF0\x9F\x98\x80", "ab"},  // a pictograph is two units: it does not fit
        {4, "ab",
         "\xF0\x9F\x98\x80"
         "c",
         "ab\xF0\x9F\x98\x80"},  // it fits, the letter after it does not
        {5, "ab", "\xC3\xA9\xC3\xA9\xC3\xA9", "ab\xC3\xA9\xC3\xA9\xC3\xA9"},
        {2, "ab", "c", "ab"},
        {0, "ab", "cdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz0123456789"},
    };
    driver.Click("Field");
    for (const Case& c : cases) {
        // Lifts the limit of the previous row first, so that it can have no part in setting the
        // starting value.
        field.SetCharacterLimit(0);
        field.SetText(c.before);
        field.SetCharacterLimit(c.limit);
        // SetText only clamps the caret and does not move it to the end; in the first row it would
        // still be 0 and the typed text would go in front of "ab".
        field.MoveTextEnd();
        driver.Type(c.typed);
        EXPECT_EQ(field.GetText(), c.after) << c.limit << " " << c.typed;
        EXPECT_EQ(field.CaretPosition(), core::Utf16Length(c.after)) << c.limit << " " << c.typed;
    }
    field.SetCharacterLimit(3);
    field.SetText("abcdef");
    EXPECT_EQ(field.GetText(), "abc");
}

TEST_F(InputFields, MalformedTypedTextIsReplacedAndControlCharactersAreDropped) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Typed text reaches the field as raw bytes, and each row gives the exact bytes that must
    // remain. The surrogate row yields three replacements, one for each of its bytes, not one for
    // the whole sequence.
    const Case cases[] = {
        {"\xFF", "\xEF\xBF\xBD"},
        {"a\xC3", "a\xEF\xBF\xBD"},                                // cut short at the end
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong '/'
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xE2\x82x", "\xEF\xBF\xBD\xEF\xBF\xBDx"},                // a lead without its last byte
        {"a\nb\tc\x7F\r", "abc"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // well-formed: kept as it is
    };
    driver.Click("Field");
    for (const Case& c : cases) {
        // Emptying the value also clamps the caret to 0, so each row starts from the same state.
        field.SetText("");
        driver.Type(c.typed);
        EXPECT_EQ(field.GetText(), c.kept) << c.typed;
        EXPECT_TRUE(core::IsValidUtf8(field.GetText())) << c.typed;
    }
    // Backspace takes a whole character, whatever its length.
    field.SetText("");
    driver.Type("a\xF0\x9F\x98\x80");
    // One unit for "a" and two for the pictograph, although the value is five bytes long.
    EXPECT_EQ(field.CaretPosition(), 3u);
    driver.Backspace();
    EXPECT_EQ(field.GetText(), "a");
    EXPECT_EQ(field.CaretPosition(), 1u);
    // A caret asked for inside a surrogate pair stands before it.
    field.SetText("a\xF0\x9F\x98\x80");
    field.SetCaretPosition(2);
    EXPECT_EQ(field.CaretPosition(), 1u);
}

TEST_F(InputFields, APasswordIsShownMaskedWhileTheValueStays) {
    field.SetContentType(ContentType::Password);
    driver.Click("Field");
    driver.Type("p\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(field.GetText(), "p\xC3\xA9\xF0\x9F\x98\x80");
    // Four stars for seven bytes: one each for the two letters and two for the pictograph.
    EXPECT_EQ(Shown(field), "****");
    // Changing the type redraws the text without an edit, so the plain value appears at once.
    field.SetContentType(ContentType::Standard);
    EXPECT_EQ(Shown(field), field.GetText());
}

TEST_F(InputFields, ReadOnlyFieldsTakeTheFocusButNoTextAndDisabledOnesNotEvenTheFocus) {
    field.SetReadOnly(true);
    // Read-only stops typing and backspace, not code that sets the value.
    field.SetText("fixed");
    // Throws away the event raised by SetText, so the next check sees only what the click, the
    // keys and the submit cause.
    Take();
    driver.Click("Field");
    EXPECT_TRUE(field.IsFocused());
    driver.Type("x");
    driver.Backspace();
    EXPECT_EQ(field.GetText(), "fixed");
    EXPECT_FALSE(keyboard.IsSoftKeyboardOpen());
    driver.Submit();
    EXPECT_THAT(Take(), ElementsAre("submitted fixed", "ended fixed"));

    // Made editable again before it is made non-interactable, so only the second setting can be
    // what refuses the focus and the text.
    field.SetReadOnly(false);
    field.SetInteractable(false);
    driver.Click("Field");
    EXPECT_FALSE(field.IsFocused());
    driver.Type("x");
    EXPECT_EQ(field.GetText(), "fixed");
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(InputFields, TheFocusMovesBetweenFieldsAndASubmitOrADisableEndsIt) {
    InputField& other = MakeField("Other", {0, -200});
    driver.Click("Field");
    driver.Type("a");
    // The first field is never deselected by hand; it has to hear from the keyboard that its focus
    // is gone, and "ended a" must come before anything the second field raises.
    driver.Click("Other");
    EXPECT_FALSE(field.IsFocused());
    EXPECT_TRUE(other.IsFocused());
    driver.Type("b");
    driver.Submit();
    driver.Type("c");  // nobody holds the focus after a submit
    EXPECT_EQ(field.GetText(), "a");
    EXPECT_EQ(other.GetText(), "b");
    EXPECT_FALSE(other.IsFocused());
    EXPECT_THAT(Take(), ElementsAre("changed a", "ended a", "changed b", "submitted b", "ended b"));

    // The submit went to the other field, so this one still holds "a" and can take the focus
    // again.
    field.Select();
    // Deactivating the object reaches OnDisable, which must both release the keyboard's target and
    // raise the end event, exactly once.
    field.GetGameObject().SetActive(false);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(keyboard.Target(), nullptr);
    EXPECT_THAT(Take(), ElementsAre("ended a"));
}

TEST_F(InputFields, TheCaretBlinksOnTheClockAndEachEditRestartsItsPeriod) {
    field.CaretBlinkRate = 1;  // shown for the first half of each second
    EXPECT_FALSE(field.IsCaretVisible());
    // Starts the blink period; the sample times below count from here.
    field.Select();
    std::string seen;
    const auto sample = [&] { seen += field.IsCaretVisible() ? '1' : '0'; };
    Seconds(0.25), sample();
    Seconds(0.5), sample();  // 0.75 s
    Seconds(0.5), sample();  // 1.25 s
    // Typed halfway through no visible change, at about 1.25 s. The next samples fall 0.25 s and
    // 0.75 s into the new period and read "10"; had the old period run on, they would read "01".
    driver.Type("x");        // restarts the period
    Seconds(0.25), sample();
    Seconds(0.5), sample();
    EXPECT_EQ(seen, "10110");
    // The last sample was in the hidden half, so a visible caret now can only come from the zero
    // rate.
    field.CaretBlinkRate = 0;
    sample();
    EXPECT_EQ(seen.back(), '1');
    field.Deselect();
    EXPECT_FALSE(field.IsCaretVisible());
    EXPECT_EQ(field.ShownCaretColor(), InputField::DefaultCaretColor);
    field.CustomCaretColor = true;
    field.CaretColor = scene::Color{1, 0, 0, 1};
    EXPECT_EQ(field.ShownCaretColor(), (scene::Color{1, 0, 0, 1}));
}

TEST_F(InputFields, TheSoftKeyboardOpensForAFocusedEditableFieldUnlessItIsToldNotTo) {
    std::vector<std::string> changes;
    struct Listener {
        std::vector<std::string>* out;
        void On(bool open) { out->push_back(open ? "open" : "closed"); }
    } listener{&changes};
    keyboard.SoftKeyboardChanged().Add(&listener, &Listener::On);
    InputField& other = MakeField("Other", {0, -200});
    other.ShouldHideSoftKeyboard = true;

    // Set before the click because the flag is a plain field, read when the focus updates the soft
    // keyboard; changing it later has no effect until the next update.
    field.ShouldHideMobileInput = true;
    driver.Click("Field");
    EXPECT_TRUE(keyboard.IsSoftKeyboardOpen());
    EXPECT_FALSE(keyboard.SoftKeyboardShowsInputBox());
    driver.Click("Other");
    // Closed by the newly focused field, which asks for no soft keyboard; the field that lost the
    // focus leaves it alone.
    EXPECT_FALSE(keyboard.IsSoftKeyboardOpen());
    field.ShouldHideMobileInput = false;
    field.Select();
    EXPECT_TRUE(keyboard.SoftKeyboardShowsInputBox());
    field.Deselect();
    EXPECT_FALSE(keyboard.IsSoftKeyboardOpen());
    // The first "closed" comes from focusing the other field, the second from Deselect.
    EXPECT_THAT(changes, ElementsAre("open", "closed", "open", "closed"));
}

}  // namespace
}  // namespace platform::ui::testing

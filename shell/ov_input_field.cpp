/*
 * Wraps a text input with a valid and an invalid look, and lets KeyboardType decide how it is
 * filled: by the device keyboard, the child keyboard modal or the year and month pickers. Changes
 * reported by the input clear the invalid look before they are passed on to listeners. A click may
 * open a modal, whose result is written into the input and then announced. Parts are held through
 * handles that are checked at each use, so a missing child or input gives empty text, zero or no
 * effect.
 */
#include "shell/ov_input_field.h"

#include <array>
#include <charconv>

#include "platform/core/run_context.h"
#include "platform/core/text.h"
#include "shell/audio_manager.h"
#include "shell/keyboard_modal.h"
#include "shell/picker_modal.h"
#include "shell/ui_color.h"
#include "state/extension.h"
#include "state/log.h"

namespace Ostrevan {

namespace {
// Both the text shown for a month and the text read back, so month n sits at index n - 1.
constexpr std::array<const char*, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr float DisabledAlpha = 0.5f;
}  // namespace

void OV_InputField::Awake() {
    image = GetComponent<platform::ui::Image>();
    input = GetComponent<platform::ui::InputField>();
    auto child = [this](std::string_view path) -> platform::ui::Text* {
        platform::scene::Transform* found = GetTransform().Find(path);
        return found ? found->GetGameObject().GetComponent<platform::ui::Text>() : nullptr;
    };
    text = child("Text Area/Text");
    placeholder = child("Text Area/Placeholder");
    placeholder2 = child("Text Area/Placeholder2");
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
    if (platform::ui::InputField* field = input.Get()) {
        field->ValueChanged().Add(this, &OV_InputField::HandleValueChanged);
        field->Submitted().Add(this, &OV_InputField::HandleSubmitted);
    }
    // The input has reported no change yet, so the state that depends on its text and on the
    // scene's settings is applied by hand.
    ShowPlaceholder2(Text());
    SetValid();
    ApplyInteractable();
    ApplyKeyboardType();
}

std::string OV_InputField::Text() const {
    const platform::ui::InputField* field = input.Get();
    return field ? field->GetText() : std::string();
}
void OV_InputField::SetTextValue(const std::string& value) {
    if (platform::ui::InputField* field = input.Get()) field->SetText(value);
}
int OV_InputField::CharLimit() const {
    const platform::ui::InputField* field = input.Get();
    return field ? field->CharacterLimit() : 0;
}
std::string OV_InputField::Placeholder() const {
    const platform::ui::Text* label = placeholder.Get();
    return label ? label->GetText() : std::string();
}

// The look is reset before listeners are told, so a listener that rejects the new text with
// SetInvalid has the last word.
void OV_InputField::HandleValueChanged(const std::string& value) {
    ShowPlaceholder2(value);
    SetValid();
    onValueChanged.Raise(value);
}

void OV_InputField::HandleSubmitted(const std::string& value) {
    onSubmit.Raise(value);
}

// Works the opposite way to a usual placeholder: this label shows while there is text and hides
// when the field is empty.
void OV_InputField::ShowPlaceholder2(const std::string& value) {
    if (platform::ui::Text* label = placeholder2.Get()) label->GetGameObject().SetActive(!value.empty());
}

void OV_InputField::ApplyStyle(const std::string& sprite, Color32 background, Color32 textColor,
                               Color32 placeholderColor) {
    if (platform::ui::Image* back = image.Get()) {
        back->SetSprite(sprite);
        back->SetColor(Drawn(background));
    }
    if (platform::ui::Text* label = text.Get()) label->SetColor(Drawn(textColor));
    if (platform::ui::Text* label = placeholder.Get()) label->SetColor(Drawn(placeholderColor));
}

// Does nothing when the look is already valid, so calling it on every change costs no restyling.
// `isValid` must change only together with the style, or these early returns would keep the wrong
// look.
void OV_InputField::SetValid() {
    if (isValid) return;
    ApplyStyle(ValidImage, ValidColorBackground, ValidColorText, ValidColorPlaceholder);
    isValid = true;
}

void OV_InputField::SetInvalid() {
    if (!isValid) return;
    ApplyStyle(InvalidImage, InvalidColorBackground, InvalidColorText, InvalidColorPlaceholder);
    isValid = false;
}

// Resets the look itself, so this happens even when there is no input to report a change.
void OV_InputField::SetText(const std::string& value) {
    SetValid();
    SetTextValue(value);
}

// The value is stored as well as applied: a call before Awake takes effect when Awake applies it.
void OV_InputField::SetInteractable(bool value) {
    Interactable = value;
    ApplyInteractable();
}

void OV_InputField::SetKeyboardType(Ostrevan::KeyboardType value) {
    KeyboardType = value;
    ApplyKeyboardType();
}

void OV_InputField::ApplyInteractable() {
    if (platform::ui::InputField* field = input.Get()) field->SetInteractable(Interactable);
    if (platform::ui::CanvasGroup* group = canvasGroup.Get())
        group->SetAlpha(Interactable ? 1 : DisabledAlpha);
}

// Only Default leaves typing to the device. For the other types the input is read-only and both
// the soft keyboard and the mobile input are hidden, so that they do not cover the modal that
// supplies the text; HideMobileInput matters for Default alone.
void OV_InputField::ApplyKeyboardType() {
    platform::ui::InputField* field = input.Get();
    if (!field) return;
    const bool device = KeyboardType == Ostrevan::KeyboardType::Default;
    field->ShouldHideSoftKeyboard = !device;
    field->ShouldHideMobileInput = !device || HideMobileInput;
    field->SetReadOnly(!device);
}

// A mismatch is only logged; the caller carries on and reads or writes the text all the same.
void OV_InputField::WarnUnless(Ostrevan::KeyboardType type, const char* line) const {
    if (KeyboardType != type) Log::Warning(line);
}

// The whole text must be a number that fits an int: "1990" gives 1990, while "1990x", an empty
// text and an overflowing number give 0. The word "older" stands for OlderYear.
int OV_InputField::GetYear() const {
    WarnUnless(Ostrevan::KeyboardType::Year, "GetYear() KeyboardType is not Year");
    const std::string value = Text();
    if (value == "older") return OlderYear;
    int year = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), year);
    return error == std::errc() && end == value.data() + value.size() ? year : 0;
}

// The inverse of GetYear: OlderYear is written as "older", and 0 empties the field, which reads
// back as 0.
void OV_InputField::SetYear(int year) {
    WarnUnless(Ostrevan::KeyboardType::Year, "SetYear() KeyboardType is not Year");
    SetValid();
    SetTextValue(GetBirthYearString(year));
}

int OV_InputField::GetMonth() const {
    WarnUnless(Ostrevan::KeyboardType::Month, "GetMonth() KeyboardType is not Month");
    return GetBirthMonthValue(Text());
}

void OV_InputField::SetMonth(int month) {
    WarnUnless(Ostrevan::KeyboardType::Month, "SetMonth() KeyboardType is not Month");
    SetValid();
    SetTextValue(GetBirthMonthString(month));
}

std::string OV_InputField::GetBirthYearString(int year) {
    if (year == OlderYear) return "older";
    if (year == 0) return {};
    return platform::core::FormatNumber(static_cast<std::int64_t>(year));
}

// Month 3 gives "Mar"; anything outside 1 to 12 gives an empty text, so SetMonth(0) clears the
// field.
std::string OV_InputField::GetBirthMonthString(int month) {
    if (month < 1 || month > static_cast<int>(MonthNames.size())) return {};
    return MonthNames[static_cast<std::size_t>(month - 1)];
}

// The match is exact, including case: "Mar" is found at index 2 and gives 3, while "mar" or
// "March" gives 0.
int OV_InputField::GetBirthMonthValue(const std::string& month) {
    for (std::size_t i = 0; i < MonthNames.size(); ++i)
        if (month == MonthNames[i]) return static_cast<int>(i) + 1;
    return 0;
}

void OV_InputField::OnPointerClick(platform::ui::PointerEventData&) {
    if (!Interactable) return;
    switch (KeyboardType) {
        case Ostrevan::KeyboardType::Default:
        // Adult opens nothing here, although its input is read-only.
        case Ostrevan::KeyboardType::Adult:
            return;
        case Ostrevan::KeyboardType::Child:
        case Ostrevan::KeyboardType::Year:
        case Ostrevan::KeyboardType::Month:
            break;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    // The modal answers later, when this field may have been removed. The callbacks hold a handle
    // in place of `this` and drop the result if the field is gone.
    platform::scene::Handle<OV_InputField> self(this);
    if (KeyboardType == Ostrevan::KeyboardType::Child) {
        KeyboardModal::OpenChild(*this, [self](const std::optional<std::string>& result) {
            if (OV_InputField* field = self.Get()) field->HandleKeyboardResult(result);
        });
    } else {
        // Both pickers open through functions of the same type, so one call and one result handler
        // serve year and month.
        const auto open = KeyboardType == Ostrevan::KeyboardType::Year ? &YearModal::OpenModalPortrait
                                                                       : &MonthModal::OpenModalPortrait;
        open(*this, [self](const std::optional<std::string>& result) {
            if (OV_InputField* field = self.Get()) field->HandlePickerResult(result);
        });
    }
    onKeyboardOpen.Raise();
}

void OV_InputField::HandleKeyboardResult(const std::optional<std::string>& result) {
    // No result means no choice was made: the text stays and listeners hear nothing.
    if (!result) return;
    // Trimmed first, so that a leading space is not taken for the first character: " anna " is
    // capitalised as "anna".
    SetTextValue(Extension::Capitalise(platform::core::Trim(*result), false));
    // Passes on the text as the field now holds it, not the raw result.
    onKeyboardSubmit.Raise(Text());
}

void OV_InputField::HandlePickerResult(const std::optional<std::string>& result) {
    if (!result) return;
    // Written unchanged, because GetYear and GetMonth compare against exact texts such as "older"
    // and "Jan".
    SetTextValue(*result);
    onKeyboardSubmit.Raise(Text());
}

}  // namespace Ostrevan

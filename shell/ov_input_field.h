#pragma once
// OV_InputField: the text field of every form. It wraps the toolkit input on its own object (its text
// "Text Area/Text", placeholder "Text Area/Placeholder" and optional "Text Area/Placeholder2", shown only
// while the field holds text), styles itself valid or invalid, and is edited by its KeyboardType: Default
// with the device keyboard, Child with the name keyboard, Year and Month with the pickers, Adult not at
// all (read-only, opening nothing). Every change of the text returns it to the valid styling.
//
// A field that is not Interactable shows at half opacity and ignores taps. A tap on a Child, Year or
// Month field plays the tap sound, opens its keyboard or picker and raises OnKeyboardOpen; a result
// (none when cancelled, which changes nothing) is set as the text (the name keyboard's trimmed and
// title-cased) and OnKeyboardSubmit is raised with it. The character limit is the toolkit input's, in
// UTF-16 units, and 0 means no limit.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "state/color.h"

namespace Ostrevan {

enum class KeyboardType : std::uint8_t { Default = 0, Child = 1, Adult = 2, Year = 3, Month = 4 };

class OV_InputField : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    static constexpr Color32 ValidColorBackground{255, 255, 255, 255};
    static constexpr Color32 ValidColorText{0, 0, 0, 255};
    static constexpr Color32 ValidColorPlaceholder{0, 0, 0, 102};
    static constexpr Color32 InvalidColorBackground{255, 238, 231, 255};
    static constexpr Color32 InvalidColorText{246, 85, 7, 255};
    static constexpr Color32 InvalidColorPlaceholder{246, 85, 7, 102};
    /// The year the year picker's "older" stands for.
    static constexpr int OlderYear = 2000;

    platform::core::Event<const std::string&>& OnValueChanged() { return onValueChanged; }
    platform::core::Event<const std::string&>& OnSubmit() { return onSubmit; }
    platform::core::Event<>& OnKeyboardOpen() { return onKeyboardOpen; }
    platform::core::Event<const std::string&>& OnKeyboardSubmit() { return onKeyboardSubmit; }

    // ---- set with the scene ----
    std::string ValidImage;
    std::string InvalidImage;
    bool Interactable = true;
    Ostrevan::KeyboardType KeyboardType = Ostrevan::KeyboardType::Default;
    bool HideMobileInput = false;

    /// The input's text (empty without an input); setting it sets the input's.
    std::string Text() const;
    void SetTextValue(const std::string& value);
    /// The input's character limit (0 without an input, or for no limit).
    int CharLimit() const;
    /// The placeholder's text (empty without one).
    std::string Placeholder() const;
    bool IsValid() const { return isValid; }

    void SetValid();
    void SetInvalid();
    void SetText(const std::string& value);
    std::string GetText() const { return Text(); }
    void SetInteractable(bool value);
    void SetKeyboardType(Ostrevan::KeyboardType value);

    /// "older" is 2000; otherwise the text as a decimal year, 0 when it is not one.
    int GetYear() const;
    void SetYear(int year);
    /// "Jan" to "Dec" (exactly) give 1 to 12; anything else 0.
    int GetMonth() const;
    void SetMonth(int month);

    static std::string GetBirthYearString(int year);
    static std::string GetBirthMonthString(int month);
    static int GetBirthMonthValue(const std::string& month);

    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    void HandleValueChanged(const std::string& value);
    void HandleSubmitted(const std::string& value);
    void ShowPlaceholder2(const std::string& value);
    void ApplyStyle(const std::string& sprite, Color32 background, Color32 text, Color32 placeholder);
    void ApplyInteractable();
    void ApplyKeyboardType();
    void HandleKeyboardResult(const std::optional<std::string>& result);
    void HandlePickerResult(const std::optional<std::string>& result);
    void WarnUnless(Ostrevan::KeyboardType type, const char* line) const;

    platform::scene::Handle<platform::ui::Image> image;
    platform::scene::Handle<platform::ui::InputField> input;
    platform::scene::Handle<platform::ui::Text> text;
    platform::scene::Handle<platform::ui::Text> placeholder;
    platform::scene::Handle<platform::ui::Text> placeholder2;
    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
    bool isValid = false;
    platform::core::EventSource<const std::string&> onValueChanged, onSubmit, onKeyboardSubmit;
    platform::core::EventSource<> onKeyboardOpen;
};

}  // namespace Ostrevan

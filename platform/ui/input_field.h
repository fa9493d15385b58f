#pragma once
// InputField: a one-line text input. It holds a UTF-8 value, shows it (masked for passwords) in its text
// component, shows its placeholder graphic only while the value is empty, and is edited through the
// run's Keyboard (platform/input/keyboard.h) while it has the focus.
//
// - Focus: a click on the field (through pointer routing) focuses it while it is interactable and puts
//   the caret at the end; Select() focuses it keeping the caret where it is. One field is focused at a
//   time: focusing another, Deselect(), disabling or deactivating it, or a submit ends the focus, which
//   raises EditEnded with the value. Pointer presses elsewhere do not end it.
// - Typing (focused, interactable and not read-only): typed text is inserted at the caret and the caret
//   moves after it. Malformed UTF-8 is replaced, one U+FFFD per byte that starts no well-formed
//   character; control characters (below U+0020, and U+007F) are dropped, so a one-line value never
//   holds a line break. Backspace removes the character before the caret. Submit raises Submitted with
//   the value (read-only fields too), then ends the focus.
// - CharacterLimit counts UTF-16 code units (core::Utf16Length); 0 means no limit. Typing inserts only
//   the characters that fit (never half of a surrogate pair); SetText cuts a longer value at the limit.
//   Lowering the limit leaves the current value as it is until it is next set.
// - The caret is a position in UTF-16 code units, always on a character boundary and within the value.
//   While focused it blinks on the main loop's clock: shown for the first half of each 1/CaretBlinkRate
//   seconds (always shown at a rate of 0), the period restarting at each focus and each edit.
// - ValueChanged is raised with the new value after every change of it (typing, backspace, SetText); it
//   is not raised when the value stays the same or by SetTextWithoutNotify.
// - Soft keyboard: focusing a field that is editable and not ShouldHideSoftKeyboard opens the device's
//   on-screen keyboard (its text box hidden when ShouldHideMobileInput); any other focus, and the end of
//   the focus, close it.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/core/main_loop.h"
#include "platform/input/keyboard.h"
#include "platform/scene/color.h"
#include "platform/scene/handle.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace platform::ui {

/// How the value is shown: as it is, or one '*' per UTF-16 code unit.
enum class ContentType { Standard, Password };

class InputField : public Selectable, public IPointerClickHandler, public input::IKeyboardTarget {
public:
    /// Default caret colour (dark grey), used unless CustomCaretColor is set.
    static constexpr scene::Color DefaultCaretColor{50 / 255.f, 50 / 255.f, 50 / 255.f, 1};

    // ---- value ----
    const std::string& GetText() const { return text; }
    /// Sets the value (malformed UTF-8 replaced, control characters kept, cut at the limit), clamps the
    /// caret and raises ValueChanged when the value changed.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);
    /// What the text component shows.
    std::string DisplayText() const;

    int CharacterLimit() const { return characterLimit; }
    /// Negative values count as 0 (no limit).
    void SetCharacterLimit(int value) { characterLimit = value < 0 ? 0 : value; }
    bool ReadOnly() const { return readOnly; }
    void SetReadOnly(bool value);
    ContentType GetContentType() const { return contentType; }
    void SetContentType(ContentType value);

    // ---- what it draws into ----
    Text* TextComponent() const { return textComponent.Get(); }
    void SetTextComponent(Text* value);
    Graphic* Placeholder() const { return placeholder.Get(); }
    void SetPlaceholder(Graphic* value);

    // ---- caret ----
    std::size_t CaretPosition() const { return caret; }
    /// Clamped to the value and moved back to a character boundary.
    void SetCaretPosition(std::size_t utf16Units);
    void MoveTextStart() { SetCaretPosition(0); }
    void MoveTextEnd();
    /// Blinks per second; 0 keeps the caret steady.
    float CaretBlinkRate = 0.85f;
    scene::Color CaretColor = DefaultCaretColor;
    bool CustomCaretColor = false;
    /// CaretColor when CustomCaretColor is set, else DefaultCaretColor.
    scene::Color ShownCaretColor() const { return CustomCaretColor ? CaretColor : DefaultCaretColor; }
    /// Whether the caret is drawn now: focused, and in the shown half of its blink.
    bool IsCaretVisible() const;

    // ---- focus ----
    bool IsFocused() const { return focused; }
    /// Focuses the field (ignored unless it is interactable).
    void Select();
    void Deselect();

    /// Set with the scene: the device's on-screen keyboard is never opened for this field.
    bool ShouldHideSoftKeyboard = false;
    /// Set with the scene: the device's own text box above its keyboard is hidden.
    bool ShouldHideMobileInput = false;

    // ---- events ----
    core::Event<const std::string&>& ValueChanged() { return valueChanged; }
    core::Event<const std::string&>& Submitted() { return submitted; }
    core::Event<const std::string&>& EditEnded() { return editEnded; }

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void OnTextTyped(std::string_view utf8) override;
    void OnBackspace() override;
    void OnSubmit() override;
    void OnKeyboardFocusLost() override;

    bool Editable() const { return focused && !readOnly && IsInteractable(); }
    void Assign(std::string value, bool notify);
    void Changed();
    void EndFocus(bool releaseKeyboard);
    void UpdateSoftKeyboard() const;
    void Refresh();
    void RestartBlink();

    std::string text;
    std::size_t caret = 0;
    int characterLimit = 0;
    bool readOnly = false;
    ContentType contentType = ContentType::Standard;
    bool focused = false;
    core::Duration blinkStart{0};
    scene::Handle<Text> textComponent;
    scene::Handle<Graphic> placeholder;
    core::EventSource<const std::string&> valueChanged, submitted, editEnded;
};

}  // namespace platform::ui

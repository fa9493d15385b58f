/*
 * Keeps the edited text in the input field itself: a key press reads the field's text and caret,
 * builds the new string and writes both back through SetEdited. Both ways out pass through Close,
 * which gives the callback either the text or nothing. Caret positions and the limit count UTF-16
 * units while the strings are cut by bytes, so the two are converted with the Utf16 helpers. Keys
 * and the submit button do nothing while the lifecycle is busy.
 */
#include "shell/keyboard_modal.h"

#include "platform/core/text.h"
#include "platform/ui/button.h"
#include "shell/audio_manager.h"
#include "shell/keypad_key.h"
#include "shell/ov_input_field.h"
#include "state/extension.h"

namespace Ostrevan {

void KeyboardModal::OpenChild(const OV_InputField& src, Callback callback) {
    // With no instance the callback is dropped without being called.
    if (KeyboardModal* inst = RequireInstance("OpenChild")) inst->Open(true, src, std::move(callback));
}

void KeyboardModal::Awake() {
    RegisterInstance(*this);
    lifecycle.Setup();
    auto& transform = GetTransform();
    if (platform::scene::Transform* found = transform.Find("Input"))
        input = found->GetGameObject().GetComponent<platform::ui::InputField>();
    if (platform::scene::Transform* found = transform.Find("Input/Text Area/Placeholder"))
        placeholder = found->GetGameObject().GetComponent<platform::ui::Text>();
    auto bind = [this, &transform](std::string_view path, void (KeyboardModal::*handler)()) {
        if (platform::scene::Transform* found = transform.Find(path))
            if (auto* button = found->GetGameObject().GetComponent<platform::ui::Button>())
                button->OnClick().AddListener(this, handler);
    };
    bind("BackButton", &KeyboardModal::HandleBackClick);
    bind("SubmitButton", &KeyboardModal::HandleSubmitClick);
    for (KeypadKey* key : KeypadKey::InChildren(GetGameObject(), "KeyboardKey")) {
        key->OnKeyDown().Add(this, &KeyboardModal::HandleKeyDown);
        key->OnKeyUp().Add(this, &KeyboardModal::HandleKeyUp);
    }
    if (platform::ui::InputField* field = input.Get())
        field->ValueChanged().Add(this, &KeyboardModal::HandleInputChanged);
}

std::string KeyboardModal::Text() const {
    const platform::ui::InputField* field = input.Get();
    return field ? field->GetText() : std::string();
}

void KeyboardModal::Open(bool child, const OV_InputField& src, Callback onResult) {
    // The first function holds `src` by reference, so the source field must still be alive when
    // the lifecycle runs it.
    lifecycle.Open(
        [this, child, &src] {
            isChild = child;
            charLimit = src.CharLimit();
            if (platform::ui::InputField* field = input.Get()) {
                field->SetCharacterLimit(charLimit);
                field->SetText(Extension::Capitalise(platform::core::Trim(src.Text()), false));
            }
            if (platform::ui::Text* label = placeholder.Get()) label->SetText(src.Placeholder());
        },
        [this] { HandleOpened(); });
    callback = std::move(onResult);
}

void KeyboardModal::HandleOpened() {
    platform::ui::InputField* field = input.Get();
    if (!field) return;
    field->Select();
    field->MoveTextEnd();
    // Called directly so that the caret colour suits the starting text, before any edit has been
    // made.
    HandleInputChanged(field->GetText());
}

void KeyboardModal::HandleInputChanged(const std::string& value) {
    // The custom caret colour shows on an empty name, where the default one is hard to see.
    if (platform::ui::InputField* field = input.Get()) field->CustomCaretColor = value.empty();
}

// Uses the input without a null check, so a caller must have found the field first, as
// HandleKeyDown does. The text is set before the caret because the position refers to the new
// text.
void KeyboardModal::SetEdited(const std::string& value, std::size_t caret) {
    platform::ui::InputField* field = input.Get();
    field->SetText(isChild ? Extension::Capitalise(value, false) : value);
    field->SetCaretPosition(caret);
    field->Select();
}

void KeyboardModal::HandleKeyDown(const std::string& value) {
    platform::ui::InputField* field = input.Get();
    if (lifecycle.IsBusy() || !field) return;
    const std::string current = field->GetText();
    const std::size_t caret = field->CaretPosition();
    if (value == ToString(KeyType::Backspace)) {
        if (caret == 0) return;
        // With "Zoé" and the caret at 3, `before` is "Zo", `after` is empty and the caret moves to
        // 2. The "é" is one UTF-16 unit but two bytes in UTF-8, so the byte offset for substr is
        // the size of the prefix and not the caret itself.
        const std::string before = platform::core::Utf16Prefix(current, caret - 1);
        const std::string after = current.substr(platform::core::Utf16Prefix(current, caret).size());
        SetEdited(before + after, platform::core::Utf16Length(before));
        return;
    }
    // Stops here because the code below would insert the word "Enter" as text; HandleKeyUp acts on
    // this key.
    if (value == ToString(KeyType::Enter)) return;
    // A field without a limit (0) takes any length.
    if (charLimit > 0 && static_cast<int>(platform::core::Utf16Length(current)) >= charLimit) return;
    // Typing "n" in "Ana" with the caret at 2 splits it into "An" and "a", giving "Anna" with the
    // caret at 3. The caret moves by the length of the whole value, so a label of several
    // characters ends up before it.
    const std::string before = platform::core::Utf16Prefix(current, caret);
    SetEdited(before + value + current.substr(before.size()), platform::core::Utf16Length(before + value));
}

void KeyboardModal::HandleKeyUp(const std::string& value) {
    if (lifecycle.IsBusy() || value != ToString(KeyType::Enter)) return;
    HandleSubmitClick();
}

void KeyboardModal::HandleBackClick() {
    if (!lifecycle.BeginClick()) return;
    Close(std::nullopt);
}

void KeyboardModal::HandleSubmitClick() {
    if (lifecycle.IsBusy()) return;
    // Set before closing, so a second tap or an Enter release that follows is turned away by the
    // busy check and does not submit again.
    lifecycle.SetBusy(true);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
    Close(Text());
}

// The result is moved into the function because that function may run after this call has
// returned. Nullopt means the user went back, while an empty string is an empty name that was
// submitted.
void KeyboardModal::Close(std::optional<std::string> result) {
    lifecycle.Close([this, result = std::move(result)] {
        if (callback) callback(result);
    });
}

}  // namespace Ostrevan

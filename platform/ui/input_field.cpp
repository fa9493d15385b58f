/*
 * Keeps a UTF-8 value, a caret counted in UTF-16 units and the visible text in step while strings
 * arrive from code or from the keyboard. Incoming text passes through Clean first; the setters
 * then replace the value in Assign, while typing and backspace edit it in place at the caret. When
 * the value changes, the caret and the shown text are brought up to date before the change event
 * goes out, so handlers see a finished state. The focus flag is paired with the keyboard's target:
 * Select sets both, and EndFocus clears the flag, releases the keyboard if told to and raises the
 * end event.
 */
#include "platform/ui/input_field.h"

#include <chrono>
#include <cmath>

#include "platform/core/run_context.h"
#include "platform/core/text.h"

namespace platform::ui {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// Well-formed UTF-8 kept byte for byte; each byte that starts no well-formed character becomes U+FFFD.
/// Control characters are dropped when `dropControls`.
std::string Clean(std::string_view in, bool dropControls) {
    const auto control = [](unsigned char b) { return b < 0x20 || b == 0x7F; };
    if (core::IsValidUtf8(in)) {
        if (!dropControls) return std::string(in);
        std::string out;
        out.reserve(in.size());
        // Testing single bytes is enough: every byte of a multi-byte character is 0x80 or above,
        // so `control` cannot match inside one.
        for (char c : in)
            if (!control(static_cast<unsigned char>(c))) out.push_back(c);
        return out;
    }
    std::string out;
    for (std::size_t pos = 0; pos < in.size();) {
        std::size_t next = pos;
        core::DecodeUtf8(in, next);
        const std::string_view one = in.substr(pos, next - pos);
        if (next - pos > 1 || static_cast<unsigned char>(in[pos]) < 0x80) {
            if (core::IsValidUtf8(one)) {
                if (!(dropControls && one.size() == 1 && control(static_cast<unsigned char>(one[0]))))
                    out.append(one);
                pos = next;
                continue;
            }
        }
        core::AppendUtf8(out, kReplacement);
        // Steps one byte, not to `next`, so the bytes after a bad one are examined again: E2 82 78
        // gives two U+FFFD and then keeps the x.
        pos += 1;
    }
    return out;
}

/// The byte offset of a caret at `units` UTF-16 code units (on a character boundary).
std::size_t ByteOffset(std::string_view text, std::size_t units) {
    return core::Utf16Prefix(text, units).size();
}

}  // namespace

void InputField::Awake() {
    Selectable::Awake();
    Refresh();
}

void InputField::OnDisable() {
    if (focused) EndFocus(true);
    Selectable::OnDisable();
}

void InputField::SetText(std::string_view value) {
    Assign(Clean(value, false), true);
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    Assign(Clean(value, false), false);
}

void InputField::Assign(std::string value, bool notify) {
    // The cut comes before the comparison, so setting "abcdef" at a limit of 3 over "abc" counts
    // as no change.
    if (characterLimit > 0 && core::Utf16Length(value) > static_cast<std::size_t>(characterLimit))
        value = core::Utf16Prefix(value, static_cast<std::size_t>(characterLimit));
    if (value == text) return;
    text = std::move(value);
    // The old caret may lie past the end of the new value or inside a character: a caret of 5
    // becomes 2 when the value becomes "ab".
    SetCaretPosition(caret);
    if (notify)
        Changed();
    else
        Refresh();
}

void InputField::Changed() {
    RestartBlink();
    Refresh();
    valueChanged.Raise(text);
}

std::string InputField::DisplayText() const {
    // The mask has one unit per unit of the value, so a caret position means the same place in
    // both.
    if (contentType == ContentType::Password) return std::string(core::Utf16Length(text), '*');
    return text;
}

void InputField::SetReadOnly(bool value) {
    readOnly = value;
    if (focused) UpdateSoftKeyboard();
}

void InputField::SetContentType(ContentType value) {
    contentType = value;
    Refresh();
}

void InputField::SetTextComponent(Text* value) {
    textComponent = value;
    Refresh();
}

void InputField::SetPlaceholder(Graphic* value) {
    placeholder = value;
    Refresh();
}

void InputField::Refresh() {
    if (Text* shown = textComponent.Get()) shown->SetText(DisplayText());
    if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text.empty());
}

void InputField::SetCaretPosition(std::size_t utf16Units) {
    // Cutting first and counting afterwards rounds down: 2 in "a" plus a two-unit pictograph
    // becomes 1.
    caret = core::Utf16Length(core::Utf16Prefix(text, utf16Units));
    RestartBlink();
}

void InputField::MoveTextEnd() {
    SetCaretPosition(core::Utf16Length(text));
}

void InputField::RestartBlink() {
    if (auto* context = core::RunContext::TryCurrent()) blinkStart = context->Loop().Now();
}

bool InputField::IsCaretVisible() const {
    if (!focused) return false;
    if (CaretBlinkRate <= 0) return true;
    const double elapsed =
        std::chrono::duration<double>(core::RunContext::Current().Loop().Now() - blinkStart).count();
    const double period = 1.0 / CaretBlinkRate;
    return std::fmod(elapsed, period) < period / 2;
}

void InputField::Select() {
    if (!IsInteractable()) return;
    if (!focused) {
        focused = true;
        input::Keyboard::Current().SetTarget(*this, GetLifetime());
    }
    RestartBlink();
    UpdateSoftKeyboard();
}

void InputField::Deselect() {
    if (focused) EndFocus(true);
}

void InputField::EndFocus(bool releaseKeyboard) {
    // Cleared before anything is called, so a handler that ends the focus again finds nothing to
    // end and the event is raised once.
    focused = false;
    if (auto* context = core::RunContext::TryCurrent(); context && releaseKeyboard) {
        auto& keyboard = context->Get<input::Keyboard>();
        if (keyboard.Target() == this) {
            keyboard.ClearTarget(*this);
            keyboard.SetSoftKeyboard(false);
        }
    }
    editEnded.Raise(text);
}

void InputField::UpdateSoftKeyboard() const {
    auto& keyboard = input::Keyboard::Current();
    if (keyboard.Target() != this) return;
    keyboard.SetSoftKeyboard(!readOnly && !ShouldHideSoftKeyboard, !ShouldHideMobileInput);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    Select();
    MoveTextEnd();
}

void InputField::OnTextTyped(std::string_view utf8) {
    if (!Editable()) return;
    std::string insert = Clean(utf8, true);
    if (characterLimit > 0) {
        const std::size_t used = core::Utf16Length(text);
        // The value can already exceed a limit lowered later; without this test the unsigned
        // subtraction would wrap to a huge room.
        const std::size_t room = used >= static_cast<std::size_t>(characterLimit)
                                     ? 0
                                     : static_cast<std::size_t>(characterLimit) - used;
        insert = core::Utf16Prefix(insert, room);
    }
    if (insert.empty()) return;
    text.insert(ByteOffset(text, caret), insert);
    caret += core::Utf16Length(insert);
    Changed();
}

void InputField::OnBackspace() {
    if (!Editable() || caret == 0) return;
    const std::size_t end = ByteOffset(text, caret);
    // Walks back over continuation bytes (10xxxxxx) to the lead byte. In "a" plus F0 9F 98 80,
    // `end` is 5, `begin` goes from 4 to 1, and the caret drops from 3 to 1.
    std::size_t begin = end - 1;
    while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
    caret -= core::Utf16Length(std::string_view(text).substr(begin, end - begin));
    text.erase(begin, end - begin);
    Changed();
}

void InputField::OnSubmit() {
    if (!focused || !IsInteractable()) return;
    submitted.Raise(text);
    // A handler of the event above may already have ended the focus, for instance by disabling the
    // field.
    if (focused) EndFocus(true);
}

void InputField::OnKeyboardFocusLost() {
    // Passes false so that the losing field leaves the target and the soft keyboard alone; a field
    // gaining the focus sets the soft keyboard itself in Select.
    if (focused) EndFocus(false);
}

}  // namespace platform::ui

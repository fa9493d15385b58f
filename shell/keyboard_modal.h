#pragma once
// KeyboardModal: the app's on-screen name keyboard, one registered instance per scene, following the
// modal lifecycle (modal_lifecycle.h). It edits a copy of a field's text in its own input "Input":
// opening shows the field's text trimmed and title-cased, takes the field's character limit (0: no
// limit) and placeholder, and once the card has popped in focuses the input with the caret at the end.
//
// Keys act on key down (the character keys insert their text at the caret while the text is below the
// limit, "Backspace" removes the character before the caret); in child mode the whole text is
// title-cased again after each edit. "Enter" acts on key up: it closes with the text after the
// confirmation sound, as "SubmitButton" does; "BackButton" closes with none after the tap sound. The
// callback runs once the keyboard is hidden.

#include <functional>
#include <optional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "shell/modal_lifecycle.h"

namespace Ostrevan {

class OV_InputField;

class KeyboardModal : public platform::scene::Component,
                      public platform::scene::SingleInstance<KeyboardModal> {
public:
    using Callback = std::function<void(const std::optional<std::string>& result)>;

    KeyboardModal() : lifecycle(*this) {}

    /// Opens the keyboard in child mode for `src`; with no keyboard in the scene logs
    /// "KeyboardModal.OpenChild() no keyboard in the scene".
    static void OpenChild(const OV_InputField& src, Callback callback);

    bool IsBusy() const { return lifecycle.IsBusy(); }
    /// The text being edited.
    std::string Text() const;

protected:
    void Awake() override;

private:
    friend class platform::scene::SingleInstance<KeyboardModal>;
    static constexpr const char* MissingInstanceLine = "KeyboardModal.{}() no keyboard in the scene";

    void Open(bool child, const OV_InputField& src, Callback onResult);
    void HandleOpened();
    void HandleKeyDown(const std::string& value);
    void HandleKeyUp(const std::string& value);
    void HandleBackClick();
    void HandleSubmitClick();
    void HandleInputChanged(const std::string& value);
    void SetEdited(const std::string& value, std::size_t caret);
    void Close(std::optional<std::string> result);

    ModalLifecycle lifecycle;
    platform::scene::Handle<platform::ui::InputField> input;
    platform::scene::Handle<platform::ui::Text> placeholder;
    bool isChild = false;
    int charLimit = 0;
    Callback callback;
};

}  // namespace Ostrevan

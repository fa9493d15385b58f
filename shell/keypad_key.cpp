/*
 * Serves four kinds of key with one component, each instance following the constant row it was
 * created with. Add picks the row, Awake looks up the label and shadow, and the pointer handlers
 * raise events with what Value reads at that moment. Screens collect their keys with InChildren
 * and subscribe to them.
 */
#include "shell/keypad_key.h"

#include <fmt/format.h>

#include "platform/core/run_context.h"
#include "platform/core/text.h"
#include "shell/audio_manager.h"

namespace Ostrevan {

std::string_view ToString(KeyType type) {
    switch (type) {
        case KeyType::Character:
            return "Character";
        case KeyType::Backspace:
            return "Backspace";
        case KeyType::Enter:
            return "Enter";
    }
    return "Character";
}

KeypadKey* KeypadKey::Add(platform::scene::GameObject& object, std::string_view className) {
    // The key keeps a reference to its row, which stays valid because the table is a constant that
    // lives as long as the program.
    for (const KeypadKeyRow& row : KeypadKeyRows)
        if (row.ClassName == className) return &object.AddComponent<KeypadKey>(row);
    platform::core::RunContext::Current().Log().Error(fmt::format("KeypadKey.Add() no class {}", className));
    return nullptr;
}

std::vector<KeypadKey*> KeypadKey::InChildren(const platform::scene::GameObject& object,
                                              std::string_view className) {
    std::vector<KeypadKey*> keys;
    for (KeypadKey* key : object.GetComponentsInChildren<KeypadKey>(true))
        if (key->row.ClassName == className) keys.push_back(key);
    return keys;
}

void KeypadKey::Awake() {
    if (row.HasLabel) label = GetGameObject().GetComponentInChildren<platform::ui::Text>(true);
    if (platform::scene::Transform* child = GetTransform().Find("Shadow")) shadow = &child->GetGameObject();
}

// Read afresh for each event, so a changed label counts from the next press. A "GuardKey" labelled
// "7" gives "7", and a "KeyboardKey" of type Backspace gives "Backspace" whatever its label says.
// A missing label gives an empty text, which GuardPanel ignores.
std::string KeypadKey::Value() const {
    const platform::ui::Text* text = label.Get();
    switch (row.Reports) {
        case KeyReport::FirstLabelCharacter:
            // A whole character, never the first byte of a longer one.
            return text ? platform::core::Utf16Prefix(text->GetText(), 1) : std::string();
        case KeyReport::Nothing:
            return {};
        case KeyReport::LabelOrKeyType:
            if (Type != KeyType::Character) return std::string(ToString(Type));
            return text ? text->GetText() : std::string();
    }
    return {};
}

void KeypadKey::OnPointerDown(platform::ui::PointerEventData&) {
    if (auto* object = shadow.Get()) object->SetActive(false);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    onKeyDown.Raise(Value());
}

void KeypadKey::OnPointerUp(platform::ui::PointerEventData&) {
    if (auto* object = shadow.Get()) object->SetActive(true);
    onKeyUp.Raise(Value());
}

}  // namespace Ostrevan

#pragma once
// KeypadKey: one key of the on-screen keypads, registered under four class names ("NumKey" and
// "BackKey" of the parental gate, "GuardKey" of the gate panel, "KeyboardKey" of the name keyboard) whose
// differences are a row of KeypadKeyRows. On pointer down a key hides its child "Shadow", plays the tap
// sound and raises OnKeyDown with its value; on pointer up it shows "Shadow" and raises OnKeyUp. What the
// value is comes from the row: the first character of the label, nothing (an empty text), or the label
// text for a Character key and the name of its KeyType ("Backspace", "Enter") for the others.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/text.h"

namespace Ostrevan {

/// The kind of a name keyboard key.
enum class KeyType : std::uint8_t { Character = 0, Backspace = 1, Enter = 2 };

/// What a key reports with its events.
enum class KeyReport : std::uint8_t {
    /// The first character of its label text (empty when the label is).
    FirstLabelCharacter,
    /// Nothing: its events carry an empty text.
    Nothing,
    /// A Character key its label text; the others the name of their KeyType.
    LabelOrKeyType,
};

struct KeypadKeyRow {
    std::string_view ClassName;
    KeyReport Reports;
    /// Whether the key has a label (a text among its children).
    bool HasLabel;
};

inline constexpr std::array<KeypadKeyRow, 4> KeypadKeyRows{{
    {"NumKey", KeyReport::FirstLabelCharacter, true},
    {"GuardKey", KeyReport::FirstLabelCharacter, true},
    {"BackKey", KeyReport::Nothing, false},
    {"KeyboardKey", KeyReport::LabelOrKeyType, true},
}};

class KeypadKey : public platform::scene::Component,
                  public platform::ui::IPointerDownHandler,
                  public platform::ui::IPointerUpHandler {
public:
    explicit KeypadKey(const KeypadKeyRow& row) : row(row) {}

    /// Attaches the key of that class name; an unknown name logs "KeypadKey.Add() no class {name}" and
    /// attaches nothing.
    static KeypadKey* Add(platform::scene::GameObject& object, std::string_view className);
    /// The keys of one class among an object's children (inactive ones too), in tree order.
    static std::vector<KeypadKey*> InChildren(const platform::scene::GameObject& object,
                                              std::string_view className);

    /// Set with the scene; read only by the "KeyboardKey" class.
    KeyType Type = KeyType::Character;

    const KeypadKeyRow& Row() const { return row; }
    /// What the key's events carry.
    std::string Value() const;

    platform::core::Event<const std::string&>& OnKeyDown() { return onKeyDown; }
    platform::core::Event<const std::string&>& OnKeyUp() { return onKeyUp; }

    void OnPointerDown(platform::ui::PointerEventData& eventData) override;
    void OnPointerUp(platform::ui::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    const KeypadKeyRow& row;
    platform::scene::Handle<platform::ui::Text> label;
    platform::scene::Handle<platform::scene::GameObject> shadow;
    platform::core::EventSource<const std::string&> onKeyDown, onKeyUp;
};

/// The name of a key type ("Character", "Backspace", "Enter").
std::string_view ToString(KeyType type);

}  // namespace Ostrevan

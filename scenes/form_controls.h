#pragma once
// The form controls of "UIScene": the parental gate for the landscape screens and on the portrait
// canvas, the name keyboard, and the portrait month and year pickers. Each is a hidden modal over a
// full-screen backdrop, with the children its component finds by name.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/vector.h"
#include "shell/keypad_key.h"

namespace Ostrevan::Scenes {

/// The year picker's buttons: the 90 years up to `latestYear`, the latest first, then "older".
std::vector<std::string> YearPickerValues(int latestYear);

/// A key of the keypad family (`className` one of KeypadKey's) of `size` at `position` under `parent`,
/// with its "Shadow" and, unless it has none, its label.
platform::scene::GameObject& MakeKey(const std::string& name, platform::scene::GameObject& parent,
                                     platform::scene::Vector2 position, platform::scene::Vector2 size,
                                     std::string_view className, const std::string& label,
                                     KeyType type = KeyType::Character);

/// Adds the landscape gate and the name keyboard under `canvas`, the portrait gate and pickers under
/// `portraitCanvas`.
void MakeFormControls(platform::scene::GameObject& canvas, platform::scene::GameObject& portraitCanvas);

}  // namespace Ostrevan::Scenes

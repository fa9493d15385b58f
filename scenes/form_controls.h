#pragma once
// The form controls of "UIScene": the parental gate for the landscape screens and on the portrait
// canvas, the name keyboard, and the portrait month and year pickers. Each is a hidden modal over a
// full-screen backdrop, with the children its component finds by name.

#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace Ostrevan::Scenes {

/// The year picker's buttons: the 90 years up to `latestYear`, the latest first, then "older".
std::vector<std::string> YearPickerValues(int latestYear);

/// Adds the landscape gate and the name keyboard under `canvas`, the portrait gate and pickers under
/// `portraitCanvas`.
void MakeFormControls(platform::scene::GameObject& canvas, platform::scene::GameObject& portraitCanvas);

}  // namespace Ostrevan::Scenes

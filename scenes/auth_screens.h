#pragma once
// The portrait sign-in and onboarding screen of "UIScene": "AuthView" under the portrait canvas, with its
// eight panels under "Panels", their buttons, grids and form fields, and its status line "Status".

#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace Ostrevan::Scenes {

/// The year grid's buttons, their object names the birth years the cub store keeps (2000 standing for
/// older), the latest first.
std::vector<std::string> AuthYearButtonNames();

/// "AuthView" under the portrait canvas's object `portraitViews`.
void MakeAuthViews(platform::scene::GameObject& portraitViews);

}  // namespace Ostrevan::Scenes

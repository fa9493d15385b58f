#pragma once
// The grown-ups account area of "UIScene": the portrait view "AccountView" with its status line, its four
// panels (the account home, the cub editor, the add-cub steps, the settings), their fields and buttons,
// and the removal, logout, password and deletion modals, each where its component finds it by name.

#include "platform/scene/game_object.h"

namespace Ostrevan::Scenes {

/// The cub store's accepted birth years as the add-cub grid offers them: the latest first, then 2000
/// (shown as "older").
inline constexpr int AddCubYears[] = {2022, 2021, 2020, 2019, 2018, 2017, 2016, 2015, 2014, 2000};

/// "AccountView" under the portrait canvas's object `portraitViews`.
void MakeAccountViews(platform::scene::GameObject& portraitViews);

}  // namespace Ostrevan::Scenes

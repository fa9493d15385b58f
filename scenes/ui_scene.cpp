/*
 * Assembles the scene by running the screen builders in a fixed order. The landscape canvas comes
 * first with its navigator, whose object becomes the parent of the transitions and landscape
 * views; then come the portrait canvas and its screens, and last the sounds.
 */
#include "scenes/ui_scene.h"

#include "scenes/account_screens.h"
#include "scenes/auth_screens.h"
#include "scenes/cub_selector_screens.h"
#include "scenes/cub_creator_screens.h"
#include "scenes/cub_hub_screens.h"
#include "scenes/form_controls.h"
#include "scenes/globe_screens.h"
#include "scenes/ladder_screens.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"
#include "scenes/startup_screens.h"
#include "state/catalogues/colors.h"

namespace Ostrevan::Scenes {

void BuildUIScene(platform::scene::Scene&) {
    MakeSceneConfig(Location::Rainforest);
    MakeMainCamera();

    auto& canvas = MakeRootCanvas("Canvas", SortingOrders::Views);
    ViewManager& navigator = MakeNavigator(canvas, UISceneInitialView, true);
    auto& views = navigator.GetGameObject();
    MakeFadeTransition("FadeTransition", views);
    MakeCurtainTransition("CubHubTransition", views, Colors::Purple);
    MakeLocationTransitions(views);
    MakeStartupViews(views);
    MakeCubSelectorViews(views);
    MakeCubCreatorViews(views);
    MakeCubHubViews(views);
    // The star ladder.
    MakeLadderScreens(views);
    // The globe screen.
    MakeGlobeViews(views);

    auto& portrait = MakePortraitCanvas();
    MakeAuthViews(portrait);
    MakeAccountViews(portrait);
    // Takes both canvases, so it has to follow the making of each.
    MakeFormControls(canvas, portrait);
    MakeStartupModals();

    // The list is filled while the scene is being built, because the audio manager's set-up gives
    // sources only to the sounds it already holds.
    FillShellSounds(MakeAudioManager(), UISceneSoundNames);
}

}  // namespace Ostrevan::Scenes

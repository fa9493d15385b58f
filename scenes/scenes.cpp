/*
 * Adds the built-in asset manifest to the catalog and ties each scene name to the function that
 * builds it. Registration only hands over the builders and builds no scene. The manifest has to be
 * in the catalog before a scene that loads built-in assets by name is built.
 */
#include "scenes/scenes.h"

#include <filesystem>

#include "platform/content/asset_catalog.h"
#include "platform/scene/scene_manager.h"
#include "scenes/cub_hub_screens.h"
#include "scenes/cub_selector_screens.h"
#include "scenes/hotspot_modal_scene.h"
#include "scenes/level_complete_scene.h"
#include "scenes/location_scene.h"
#include "scenes/older_account_screens.h"
#include "scenes/ui_scene.h"

namespace Ostrevan::Scenes {

void LoadBuiltinAssets() {
    platform::content::AssetCatalog::Current().Add(platform::content::Manifest::Load(
        std::filesystem::path(OSTREVAN_ASSETS_DIR) / "Builtin" / "manifest.json"));
}

void RegisterScenes() {
    platform::scene::SceneManager::RegisterScene(UISceneName, BuildUIScene);
    platform::scene::SceneManager::RegisterScene(std::string(CubEditorSceneName), BuildCubEditorScene);
    platform::scene::SceneManager::RegisterScene(std::string(CubTestSceneName), BuildCubTestScene);
    platform::scene::SceneManager::RegisterScene(std::string(CubHubSceneName), BuildCubHubScene);
    platform::scene::SceneManager::RegisterScene(std::string(LevelCompleteSceneName),
                                                 BuildLevelCompleteScene);
    platform::scene::SceneManager::RegisterScene(std::string(HotspotModalSceneName), BuildHotspotModalScene);
    // The location and older-account scenes are registered by functions of their own, so a new
    // scene of either kind is added there and not in this list.
    RegisterLocationScenes();
    RegisterOlderAccountScenes();
}

}  // namespace Ostrevan::Scenes

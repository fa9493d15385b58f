/*
 * Registers the scene's configuration and publishes its location when the scene wakes.
 */
#include "shell/scene_config.h"

#include "backend/global.h"

namespace Ostrevan {

void SceneConfig::Awake() {
    RegisterInstance(*this);
    Global::SetCurrentLocation(Location);
}

}  // namespace Ostrevan

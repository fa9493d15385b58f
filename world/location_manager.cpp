#include "world/location_manager.h"

#include <memory>

#include "avatar/location_cutscenes.h"
#include "platform/scene/game_object.h"

namespace Ostrevan {

namespace {

class DirectorCutscenes : public LocationCutsceneService {
public:
    void OnCutsceneOpened() override { LocationManager::OnCutsceneOpened(); }
    void OnCutsceneClosed() override { LocationManager::OnCutsceneClosed(); }
};

}  // namespace

void LocationManager::Awake() {
    RegisterInstance(*this);
    if (!LocationCutscenes::Registered()) LocationCutscenes::Register(std::make_unique<DirectorCutscenes>());
}

namespace {

/// The scene's director while it lives: none once it is marked for destruction.
LocationManager* LiveDirector() {
    LocationManager* director = LocationManager::Instance();
    return director && !director->GetGameObject().IsDestroyed() ? director : nullptr;
}

}  // namespace

void LocationManager::OnCutsceneOpened() {
    if (LocationManager* director = LiveDirector()) director->cutsceneOpened.Raise();
}

void LocationManager::OnCutsceneClosed() {
    if (LocationManager* director = LiveDirector()) director->cutsceneClosed.Raise();
}

}  // namespace Ostrevan

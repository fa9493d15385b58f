#pragma once
// LocationManager: the director of a location scene (one per location scene, none in "UIScene" or the
// activity scenes; a second logs "Multiple instances detected" and replaces the first). This part of it
// is what the cub screens need: the static `Instance`, the events `CutsceneOpened` and `CutsceneClosed`
// that hosts, creatures and props follow to fall silent and to restore their sound, and the statics
// `OnCutsceneOpened` and `OnCutsceneClosed` that raise them on the live director and do nothing without
// one. Setting up a director also registers it as the cub screens' side of those notifications.
// The scene states, cameras, intros and hotspots join it with the location scenes.

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"
#include "state/enums.h"

namespace Ostrevan {

class LocationManager : public platform::scene::Component,
                        public platform::scene::SingleInstance<LocationManager> {
public:
    platform::core::Event<>& CutsceneOpened() { return cutsceneOpened; }
    platform::core::Event<>& CutsceneClosed() { return cutsceneClosed; }

    /// The scene's state; a new director starts in `Exploring`.
    Ostrevan::SceneState SceneState() const { return sceneState; }
    void SetSceneState(Ostrevan::SceneState state) { sceneState = state; }

    static void OnCutsceneOpened();
    static void OnCutsceneClosed();

protected:
    void Awake() override;

private:
    platform::core::EventSource<> cutsceneOpened;
    platform::core::EventSource<> cutsceneClosed;
    Ostrevan::SceneState sceneState = Ostrevan::SceneState::Exploring;
};

}  // namespace Ostrevan

#pragma once
// SceneConfig: the configuration of a scene, one per scene beside its navigator. When the scene is set
// up it registers itself and writes its `Location` to `Global.CurrentLocation` (the first use of `Global`
// in a run starts the app's start-up sequence). Runs first in every phase, so the current location is set
// before any other component wakes.

#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"
#include "state/enums.h"

namespace Ostrevan {

class SceneConfig : public platform::scene::Component, public platform::scene::SingleInstance<SceneConfig> {
public:
    static constexpr int DefaultExecutionOrder = -10000;

    /// The location whose content the scene belongs to (set with the scene).
    Ostrevan::Location Location = Ostrevan::Location::Rainforest;

protected:
    void Awake() override;
};

}  // namespace Ostrevan

/*
 * Stores a scene's names and owns its root objects, which it lists as raw pointers.
 */
#include "platform/scene/scene.h"

#include "platform/scene/game_object.h"

namespace platform::scene {

Scene::Scene(std::string name, std::string label) : name(std::move(name)), label(std::move(label)) {}

// Destroys roots last to first; the vector's own destructor guarantees no order.
Scene::~Scene() {
    while (!roots.empty()) roots.pop_back();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (const auto& r : roots) out.push_back(r.get());
    return out;
}

}  // namespace platform::scene

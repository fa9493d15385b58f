/*
 * Keeps the node's own data and hands changes of the tree, of activity and of components to the
 * SceneWorld. Static calls use the current world, while members use the one stored at
 * construction. Only construction and teardown work on the component and child lists directly.
 */
#include "platform/scene/game_object.h"

#include "platform/scene/scene.h"
#include "platform/scene/scene_world.h"

namespace platform::scene {

GameObject& GameObject::Create(std::string name, ParentRef parent, bool active) {
    return SceneWorld::Current().CreateObject(std::move(name), parent.Object(), active);
}

// The transform is wired up by hand instead of through Attach, so it is the first component from
// the start and no hook runs for it.
GameObject::GameObject(Key, SceneWorld& world, std::string name) : world(&world), name(std::move(name)) {
    id = world.NextId();
    auto owned = std::make_unique<Transform>();
    owned->gameObject = this;
    owned->id = world.NextId();
    owned->type = std::type_index(typeid(Transform));
    owned->hookMask = detail::HookProbe::Mask<Transform>();
    // The raw pointer stays valid after the move below, because only ownership passes to the
    // vector.
    transform = owned.get();
    components.push_back(std::move(owned));
}

// Popping from the back fixes the order, which clearing the vector would not promise: with
// Transform, A, B, first B goes, then A, then Transform.
GameObject::~GameObject() {
    // Children first, then components (the transform last), each with its lifetime already ended.
    lifetime.End();
    children.clear();
    while (!components.empty()) components.pop_back();
}

void GameObject::SetActive(bool value) {
    world->SetActive(*this, value);
}

void GameObject::SetParent(ParentRef newParent, bool worldPositionStays) {
    world->SetParent(*this, newParent.Object(), worldPositionStays);
}

void GameObject::Attach(std::unique_ptr<Component> component, std::type_index type, std::uint8_t hooks,
                        int order) {
    world->Attach(*this, std::move(component), type, hooks, order);
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement, std::type_index type,
                                  std::uint8_t hooks, int order) {
    world->ReplaceTransform(*this, std::move(replacement), type, hooks, order);
}

// Returns the list that owns this object; a root needs `scene` to be set already.
std::vector<std::unique_ptr<GameObject>>& GameObject::Siblings() const {
    return parent ? parent->children : scene->roots;
}

GameObject* GameObject::Find(std::string_view nameOrPath, bool includeInactive) {
    return SceneWorld::Current().Find(nameOrPath, includeInactive);
}

GameObject* GameObject::FindWithTag(std::string_view tag, bool includeInactive) {
    return SceneWorld::Current().FindWithTag(tag, includeInactive);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag, bool includeInactive) {
    return SceneWorld::Current().FindAllWithTag(tag, includeInactive);
}

void Destroy(GameObject& object) {
    object.world->MarkDestroy(object);
}

// Goes through GetGameObject, so a component that is not attached yet throws std::logic_error.
void Destroy(Component& component) {
    component.GetGameObject().world->MarkDestroy(component);
}

}  // namespace platform::scene

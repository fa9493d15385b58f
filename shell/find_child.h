#pragma once
// Finding a screen's parts by their child path when it is set up: the object at the path, or a component
// of it; none when the artwork lacks the part, so a screen without it still sets up.

#include <string_view>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace Ostrevan {

inline platform::scene::GameObject* FindChild(const platform::scene::Transform& root, std::string_view path) {
    platform::scene::Transform* child = root.Find(path);
    return child ? &child->GetGameObject() : nullptr;
}

template <class T>
T* FindChildComponent(const platform::scene::Transform& root, std::string_view path) {
    platform::scene::GameObject* child = FindChild(root, path);
    return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace Ostrevan

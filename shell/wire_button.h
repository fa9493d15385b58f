#pragma once
// Wiring a screen's button by its child path: the button's clicks call the screen's method for as long as
// the screen lives. A path without a button wires nothing and says so (false), so a screen whose artwork
// lacks a button still sets up.

#include <string_view>

#include "platform/scene/transform.h"
#include "platform/ui/button.h"

namespace Ostrevan {

template <class T>
bool WireButton(const platform::scene::Transform& root, std::string_view path, T* screen,
                void (T::*method)()) {
    platform::scene::Transform* child = root.Find(path);
    auto* button = child ? child->GetGameObject().GetComponent<platform::ui::Button>() : nullptr;
    if (!button) return false;
    button->OnClick().AddListener(screen, method);
    return true;
}

}  // namespace Ostrevan

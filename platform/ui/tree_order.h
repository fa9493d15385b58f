#pragma once
// Tree order of scene objects: depth-first, in sibling order, roots in scene order (engine-side helper).

#include <cstddef>
#include <vector>

#include "platform/scene/game_object.h"

namespace platform::ui::detail {

/// Sibling indices from the root down to the object.
std::vector<std::size_t> TreePath(const scene::GameObject& object);

}  // namespace platform::ui::detail

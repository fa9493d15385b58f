/*
 * Collects sibling indices from an object up to its root and reverses them, so comparing paths
 * lexicographically gives depth-first order, parents before children.
 */
#include "platform/ui/tree_order.h"

#include <algorithm>

namespace platform::ui::detail {

std::vector<std::size_t> TreePath(const scene::GameObject& object) {
    std::vector<std::size_t> path;
    for (const scene::GameObject* o = &object; o; o = o->Parent())
        path.push_back(o->GetTransform().GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace platform::ui::detail

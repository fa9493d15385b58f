/*
 * Computes where the children of a row or column go from their current sizes and moves them by
 * their local positions. A group is known to the UiWorld while it is enabled. Arrange takes the
 * block's size from PreferredSize, shares the leftover space by the alignment fractions and gives
 * each child's lower-left corner to PlaceChild. Measuring and placing both use LayoutChildren, so
 * they agree on which children count. Y grows upward, so a column is filled from its top edge
 * down.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_world.h"

namespace platform::ui {

void LayoutGroup::OnEnable() {
    UiWorld::Current().RegisterLayout(*this);
}

void LayoutGroup::OnDisable() {
    UiWorld::Current().UnregisterLayout(*this);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    const scene::GameObject& self = GetGameObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        scene::GameObject& child = self.Child(i);
        if (!child.ActiveSelf()) continue;
        if (auto* rect = RectTransform::Find(child)) out.push_back(rect);
    }
    return out;
}

RectTransform& LayoutGroup::Rect() const {
    return RectTransform::Of(GetGameObject());
}

void LayoutGroup::PlaceChild(RectTransform& child, scene::Vector2 min) {
    const scene::Vector2 size = child.Size();
    const scene::Vector2 pivot = child.Pivot();
    const scene::Vector3 local = child.LocalPosition();
    // The local position is that of the pivot, not of the corner: a 200x80 child with pivot (0, 1)
    // and `min` (115, 100) goes to (115, 180).
    const scene::Vector3 target{min.x + pivot.x * size.x, min.y + pivot.y * size.y, local.z};
    if (local != target) child.SetLocalPosition(target);
}

scene::Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    float along = 0, across = 0;
    int n = 0;
    for (const RectTransform* c : LayoutChildren()) {
        const scene::Vector2 s = c->Size();
        along += vertical ? s.y : s.x;
        across = std::max(across, vertical ? s.x : s.y);
        ++n;
    }
    // Gaps lie only between children; with none, the size is the padding alone.
    if (n > 1) along += Spacing * static_cast<float>(n - 1);
    const float padX = Padding.Left + Padding.Right, padY = Padding.Top + Padding.Bottom;
    return vertical ? scene::Vector2{padX + across, padY + along}
                    : scene::Vector2{padX + along, padY + across};
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    const ui::Rect r = Rect().GetRect();
    const float fx = HorizontalFraction(ChildAlignment), fy = VerticalFraction(ChildAlignment);
    const float left = r.x + Padding.Left, bottom = r.y + Padding.Bottom;
    const float width = r.width - Padding.Left - Padding.Right;
    const float height = r.height - Padding.Top - Padding.Bottom;
    const scene::Vector2 preferred = PreferredSize();
    if (!vertical) {
        // With 960 of width and a block of 305, 655 is left over, and centring puts 327.5 of it
        // before the first child. A block that is too wide makes this negative and sticks out.
        float x = left + (width - (preferred.x - Padding.Left - Padding.Right)) * fx;
        for (RectTransform* c : children) {
            const scene::Vector2 s = c->Size();
            PlaceChild(*c, {x, bottom + (height - s.y) * fy});
            x += s.x + Spacing;
        }
    } else {
        const float block = preferred.y - Padding.Top - Padding.Bottom;
        // The top edge of the block. Height 1000 with children of 100 and 50 and spacing 10 gives
        // a block of 160; aligned to the top, the children's lower edges land at 900 and 840.
        float top = bottom + (height - block) * fy + block;
        for (RectTransform* c : children) {
            const scene::Vector2 s = c->Size();
            PlaceChild(*c, {left + (width - s.x) * fx, top - s.y});
            top -= s.y + Spacing;
        }
    }
}

}  // namespace platform::ui

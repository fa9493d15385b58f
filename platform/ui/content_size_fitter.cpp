/*
 * Resizes a rectangle to what a layout group on the same object prefers, and stays registered with
 * UiWorld for layout while enabled.
 */
#include "platform/ui/content_size_fitter.h"

#include "platform/scene/game_object.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_world.h"

namespace platform::ui {

// Uses the first active and enabled group that GetComponents returns; without one the rectangle
// keeps its size.
void ContentSizeFitter::Fit() {
    const LayoutGroup* group = nullptr;
    for (const LayoutGroup* g : GetComponents<LayoutGroup>())
        if (g->IsActiveAndEnabled()) {
            group = g;
            break;
        }
    if (!group) return;
    RectTransform& rect = RectTransform::Of(GetGameObject());
    const scene::Vector2 preferred = group->PreferredSize();
    // Starting from the current size leaves an unconstrained axis untouched, and the comparison
    // below avoids a write when nothing changed.
    scene::Vector2 size = rect.Size();
    if (HorizontalFit == FitMode::PreferredSize) size.x = preferred.x;
    if (VerticalFit == FitMode::PreferredSize) size.y = preferred.y;
    if (size != rect.Size()) rect.SetSize(size);
}

void ContentSizeFitter::OnEnable() {
    UiWorld::Current().RegisterLayout(*this);
}

void ContentSizeFitter::OnDisable() {
    UiWorld::Current().UnregisterLayout(*this);
}

}  // namespace platform::ui

/*
 * Supplies the defaults that drawn components inherit, looking up rectangle and canvas on each
 * call and invalidating UiWorld when a change can alter hit testing.
 */
#include "platform/ui/graphic.h"

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_world.h"

namespace platform::ui {

void Graphic::SetRaycastTarget(bool value) {
    if (raycastTarget == value) return;
    raycastTarget = value;
    UiWorld::Current().Invalidate();
}

// The fallback is chosen at read time and never stored, so HasDefaultMaterial stays true for such
// a graphic.
std::shared_ptr<Material> Graphic::GetMaterial() const {
    return material ? material : UiWorld::Current().DefaultMaterial();
}

RectTransform& Graphic::GetRectTransform() const {
    return RectTransform::Of(GetGameObject());
}

Canvas* Graphic::GetCanvas() const {
    return FindCanvas(GetGameObject());
}

// Accepts every point; a subclass overrides this to reject points inside its rectangle.
bool Graphic::IsRaycastLocationValid(scene::Vector2) const {
    return true;
}

void Graphic::Awake() {
    // The returned reference is ignored; the call is made so that the rect transform is installed
    // on waking.
    RectTransform::Of(GetGameObject());
}

void Graphic::OnEnable() {
    UiWorld::Current().Invalidate();
}

void Graphic::OnDisable() {
    UiWorld::Current().Invalidate();
}

}  // namespace platform::ui

/*
 * Clips to the outline of the Image on the mask's own object, looked up again at each call, and
 * invalidates the current UI world when the mask is switched on or off.
 */
#include "platform/ui/mask.h"

#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_world.h"

namespace platform::ui {

const Image* Mask::MaskGraphic() const {
    return GetGameObject().GetComponent<Image>();
}

Outline Mask::Shape() const {
    const Image* image = MaskGraphic();
    return image ? image->GetOutline() : Outline{};
}

void Mask::OnEnable() {
    UiWorld::Current().Invalidate();
}

void Mask::OnDisable() {
    UiWorld::Current().Invalidate();
}

}  // namespace platform::ui

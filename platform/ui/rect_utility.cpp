/*
 * Converts points between the screen, the world and a rectangle's local space, going through a
 * canvas camera when one is given. The rectangle test builds on the local conversion, which builds
 * on the world conversion. With a null camera, screen and world coordinates are taken as the same.
 */
#include "platform/ui/rect_utility.h"

#include "platform/ui/canvas.h"

namespace platform::ui {

scene::Vector3 ScreenPointToWorldPoint(scene::Vector2 screenPoint, const CanvasCamera* camera) {
    if (!camera || !camera->IsSet()) return screenPoint;
    return camera->ScreenToWorld(screenPoint);
}

std::optional<scene::Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                 scene::Vector2 screenPoint,
                                                                 const CanvasCamera* camera) {
    // A camera that exists but is not set gives no result here, although ScreenPointToWorldPoint
    // alone would pass the point through unchanged.
    if (camera && !camera->IsSet()) return std::nullopt;
    const scene::Vector3 scale = rect.LossyScale();
    // A rectangle flattened along x or y has no inverse transform.
    if (scale.x == 0 || scale.y == 0) return std::nullopt;
    return rect.InverseTransformPoint(ScreenPointToWorldPoint(screenPoint, camera)).XY();
}

bool RectangleContainsScreenPoint(const RectTransform& rect, scene::Vector2 screenPoint,
                                  const CanvasCamera* camera) {
    const auto local = ScreenPointToLocalPointInRectangle(rect, screenPoint, camera);
    return local && rect.GetRect().Contains(*local);
}

scene::Vector2 WorldToScreenPoint(const CanvasCamera* camera, scene::Vector3 world) {
    if (!camera || !camera->IsSet()) return world.XY();
    return camera->WorldToScreen(world.XY());
}

scene::Vector2 ScreenCenterOf(const RectTransform& rect) {
    const Canvas* canvas = FindCanvas(rect.GetGameObject());
    // Without a canvas the camera is null, so the world centre's x and y are returned as they are.
    return WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, rect.WorldCenter());
}

}  // namespace platform::ui

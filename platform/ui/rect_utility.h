#pragma once
// Conversions between screen points and rectangles. A camera argument is the canvas's camera (a
// pointer event's PressEventCamera, or Canvas::EventCamera()); null means the canvas's world space is
// screen space (an overlay canvas).

#include <optional>

#include "platform/scene/vector.h"
#include "platform/ui/canvas_camera.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

/// The screen point in the rectangle's local space (origin at its pivot); none when the rectangle is
/// scaled to nothing or the camera is gone.
std::optional<scene::Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                 scene::Vector2 screenPoint,
                                                                 const CanvasCamera* camera);
/// The screen point in world space at the canvas plane.
scene::Vector3 ScreenPointToWorldPoint(scene::Vector2 screenPoint, const CanvasCamera* camera);
bool RectangleContainsScreenPoint(const RectTransform& rect, scene::Vector2 screenPoint,
                                  const CanvasCamera* camera);
scene::Vector2 WorldToScreenPoint(const CanvasCamera* camera, scene::Vector3 world);
/// Where the centre of an object's rectangle is on the screen, through its canvas's camera.
scene::Vector2 ScreenCenterOf(const RectTransform& rect);

}  // namespace platform::ui

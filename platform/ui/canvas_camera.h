#pragma once
// CanvasCamera: the camera a canvas is seen through, as the user interface needs it: screen points to
// world points and back (2D, orthographic). The camera layer does not depend on the user interface, so a
// canvas holds this small adapter; CanvasCamera::Of wraps any camera component that offers
// ScreenToWorldPoint and WorldToScreenPoint. An unset camera means screen space is world space.

#include <functional>
#include <utility>

#include "platform/core/lifetime.h"
#include "platform/scene/vector.h"

namespace platform::ui {

struct CanvasCamera {
    std::function<scene::Vector2(scene::Vector2 screen)> ScreenToWorld;
    std::function<scene::Vector2(scene::Vector2 world)> WorldToScreen;
    /// The camera's lifetime: a camera that is gone counts as unset.
    core::LifetimeRef Owner;

    bool IsSet() const { return ScreenToWorld && WorldToScreen && Owner.Alive(); }

    template <class Camera>
    static CanvasCamera Of(Camera& camera) {
        CanvasCamera c;
        c.ScreenToWorld = [&camera](scene::Vector2 p) {
            return scene::Vector3(camera.ScreenToWorldPoint(scene::Vector3(p))).XY();
        };
        c.WorldToScreen = [&camera](scene::Vector2 p) {
            return scene::Vector3(camera.WorldToScreenPoint(scene::Vector3(p))).XY();
        };
        c.Owner = camera.GetLifetime();
        return c;
    }
};

}  // namespace platform::ui

#pragma once
// Graphic: the base of everything a canvas draws (images, texts): a colour, a material, and whether it is
// a raycast target. A graphic takes pointer hits over its rectangle when it is active and enabled, under
// an enabled canvas, a raycast target, not under a group that blocks no raycasts, and (for an image with
// an alpha hit-test threshold) over pixels at least that opaque. Its colour's alpha never matters to hit
// testing. A graphic draws in its object's RectTransform; one added to an object with a plain transform
// replaces it (keeping its local values) when it wakes.

#include <memory>

#include "platform/scene/color.h"
#include "platform/scene/component.h"
#include "platform/scene/vector.h"
#include "platform/ui/material.h"

namespace platform::ui {

class Canvas;
class RectTransform;

class Graphic : public scene::Component {
public:
    scene::Color GetColor() const { return color; }
    void SetColor(scene::Color value) { color = value; }
    /// Sets only the alpha of the colour.
    void SetAlpha(float value) { color.a = value; }

    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value);

    /// The graphic's material, or the shared default material when none is set.
    std::shared_ptr<Material> GetMaterial() const;
    /// None puts the default material back.
    void SetMaterial(std::shared_ptr<Material> value) { material = std::move(value); }
    bool HasDefaultMaterial() const { return material == nullptr; }

    /// The object's rect transform (installed when the object still has a plain one).
    RectTransform& GetRectTransform() const;
    /// The nearest enabled canvas at or above it, or null.
    Canvas* GetCanvas() const;

    /// Whether a point of its rectangle (local space, origin at the pivot) takes a hit; the rectangle
    /// test itself has passed.
    virtual bool IsRaycastLocationValid(scene::Vector2 localPoint) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    scene::Color color = scene::Color::White();
    std::shared_ptr<Material> material;
    bool raycastTarget = true;
};

}  // namespace platform::ui

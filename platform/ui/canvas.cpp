/*
 * Finds the canvas that governs an object by walking up its parents, and fits a root canvas's
 * rectangle to the screen. Canvases that are not active and enabled are skipped in these walks,
 * and root status and inherited order are worked out afresh on each call, so reparenting or
 * disabling a canvas leaves no stale answer here. The setters invalidate the shared UiWorld, and
 * those for mode and camera then recompute the root rectangle.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/device/device.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_world.h"

namespace platform::ui {

namespace {

Canvas* CanvasOn(const scene::GameObject& object) {
    for (const auto& c : object.Components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->IsActiveAndEnabled())
            return canvas;
    return nullptr;
}

}  // namespace

Canvas* FindCanvas(const scene::GameObject& object) {
    for (const scene::GameObject* o = &object; o; o = o->Parent())
        if (Canvas* canvas = CanvasOn(*o)) return canvas;
    return nullptr;
}

void Canvas::SetRenderMode(RenderMode value) {
    renderMode = value;
    UiWorld::Current().Invalidate();
    UpdateRootRect();
}

void Canvas::SetSortingOrder(int value) {
    sortingOrder = value;
    UiWorld::Current().Invalidate();
}

void Canvas::SetOverrideSorting(bool value) {
    overrideSorting = value;
    UiWorld::Current().Invalidate();
}

void Canvas::SetWorldCamera(CanvasCamera camera) {
    worldCamera = std::move(camera);
    UiWorld::Current().Invalidate();
    UpdateRootRect();
}

bool Canvas::IsRootCanvas() const {
    const scene::GameObject* parent = GetGameObject().Parent();
    return !parent || !FindCanvas(*parent);
}

// Walks on past the first match to the top of the hierarchy, so the highest enabled canvas wins,
// whereas FindCanvas stops at the nearest.
const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (const scene::GameObject* o = GetGameObject().Parent(); o; o = o->Parent())
        if (const Canvas* c = CanvasOn(*o)) root = c;
    return *root;
}

// Mode and camera are read from the root, so a nested canvas's own values have no effect here.
const CanvasCamera* Canvas::EventCamera() const {
    const Canvas& root = RootCanvas();
    if (root.renderMode == RenderMode::ScreenSpaceOverlay || !root.worldCamera.IsSet()) return nullptr;
    return &root.worldCamera;
}

// Recurses through the nearest canvas above until one overrides sorting or has no canvas over it.
// Under a root of order 2, a nested canvas of order 7 reports 2, or 7 once it overrides.
int Canvas::EffectiveSortingOrder() const {
    if (overrideSorting) return sortingOrder;
    const scene::GameObject* parent = GetGameObject().Parent();
    const Canvas* above = parent ? FindCanvas(*parent) : nullptr;
    return above ? above->EffectiveSortingOrder() : sortingOrder;
}

bool Canvas::IsOverlay() const {
    return EventCamera() == nullptr && RootCanvas().renderMode != RenderMode::WorldSpace;
}

void Canvas::UpdateRootRect() {
    // A world-space or nested canvas keeps its rectangle as it is, and scaleFactor keeps its last
    // value.
    if (!IsActiveAndEnabled() || renderMode == RenderMode::WorldSpace || !IsRootCanvas()) return;
    const auto& info = device::Device::Current().Info;
    const auto width = static_cast<float>(info.ScreenWidth);
    const auto height = static_cast<float>(info.ScreenHeight);
    const auto* scaler = GetComponent<CanvasScaler>();
    float factor = scaler && scaler->Enabled() ? scaler->FactorFor(width, height) : 1;
    // A zero, negative, infinite or NaN factor falls back to 1, because the size below is divided
    // by it.
    if (!(factor > 0) || !std::isfinite(factor)) factor = 1;
    scaleFactor = factor;

    Vector2 centre{width / 2, height / 2};
    float unit = 1;  // world units per screen pixel
    if (renderMode == RenderMode::ScreenSpaceCamera && worldCamera.IsSet()) {
        // Measured across the whole width, so float rounding of one pixel's step does not creep in.
        const Vector2 left = worldCamera.ScreenToWorld({0, centre.y});
        const Vector2 right = worldCamera.ScreenToWorld({width, centre.y});
        // A camera that shows 19.2 world units across 1920 pixels gives 0.01 units per pixel.
        unit = (right - left).Magnitude() / width;
        // Converted last, because both edge points above need centre.y in screen pixels.
        centre = worldCamera.ScreenToWorld(centre);
    }

    // Write only what changed, so a still screen leaves the hit-test cache alone.
    RectTransform& rect = RectTransform::Of(GetGameObject());
    if (rect.Pivot() != Vector2{0.5f, 0.5f}) rect.SetPivot({0.5f, 0.5f});
    // On a 960x540 overlay screen with factor 0.5 the size becomes 1920x1080, and the scale of 0.5
    // below brings it back to 960x540.
    const Vector2 size{width / factor, height / factor};
    if (rect.Size() != size) rect.SetSize(size);
    const Vector3 scale{factor * unit, factor * unit, 1};
    if (rect.LocalScale() != scale) rect.SetLocalScale(scale);
    if (rect.LocalRotation() != 0) rect.SetLocalRotation(0);
    const Vector3 position = rect.Position();
    // Only x and y are compared and moved; the z already set is written back unchanged.
    if (position.x != centre.x || position.y != centre.y) rect.SetPosition({centre.x, centre.y, position.z});
}

void Canvas::OnEnable() {
    UiWorld::Current().Register(*this);
    UpdateRootRect();
}

void Canvas::OnDisable() {
    UiWorld::Current().Unregister(*this);
}

}  // namespace platform::ui

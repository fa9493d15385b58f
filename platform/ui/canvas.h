#pragma once
// Canvas: the root of a user-interface tree, or a nested canvas inside one.
//
// - Render modes: ScreenSpaceOverlay (world space is screen space: the root rectangle covers the screen,
//   its pivot at the screen's centre), ScreenSpaceCamera (the root rectangle covers the screen as seen
//   through WorldCamera; without a camera it behaves as an overlay) and WorldSpace (the rectangle is
//   placed by the scene; screen points reach it through WorldCamera, or directly without one).
// - A root canvas of the first two modes is sized to the screen divided by its CanvasScaler's factor
//   (1 without one) and scaled back up, so children laid out for a reference resolution fill any screen.
// - Sorting: overlay canvases draw over camera and world canvases; among them a higher SortingOrder
//   draws on top, then later in the tree. A nested canvas draws within its parent's order unless it sets
//   OverrideSorting, which gives it its own SortingOrder (a dragged piece lifted above everything).
// - A disabled canvas hides its tree: nothing under it is drawn or hit.

#include "platform/scene/component.h"
#include "platform/ui/canvas_camera.h"

namespace platform::ui {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public scene::Component {
public:
    RenderMode GetRenderMode() const { return renderMode; }
    void SetRenderMode(RenderMode value);
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value);
    bool OverrideSorting() const { return overrideSorting; }
    void SetOverrideSorting(bool value);
    const CanvasCamera& WorldCamera() const { return worldCamera; }
    void SetWorldCamera(CanvasCamera camera);

    /// True when no enabled canvas lies above it.
    bool IsRootCanvas() const;
    /// The root canvas of its tree (itself for a root).
    const Canvas& RootCanvas() const;
    /// The camera screen points go through: the root canvas's, or null for screen-space-as-world.
    const CanvasCamera* EventCamera() const;
    /// The sorting order it draws at: its own when root or overriding, else its parent canvas's.
    int EffectiveSortingOrder() const;
    /// Whether it draws with the overlay canvases.
    bool IsOverlay() const;
    /// The factor its root rectangle is scaled by (the canvas scaler's; 1 without one).
    float ScaleFactor() const { return scaleFactor; }

    /// Sizes and places a root canvas's rectangle for the current screen (the user interface does this
    /// every frame before pointer events and layout, and when a canvas is enabled).
    void UpdateRootRect();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    CanvasCamera worldCamera;
    float scaleFactor = 1;
};

/// The nearest enabled canvas at or above an object, or null.
Canvas* FindCanvas(const scene::GameObject& object);

}  // namespace platform::ui

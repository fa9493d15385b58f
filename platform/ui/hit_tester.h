#pragma once
// HitTester: the pointer hit-test cache of the user interface (engine-side). It flattens the enabled
// canvases' trees into the raycast targets in drawing order, each with its world-to-local mapping, its
// canvas's sorting key and its clipping masks (rectangles, or a Mask's shape read at each raycast), and
// rebuilds that list only when the user interface's generation has moved on, or when an object above a
// root canvas (a world canvas carried by a scene object) has moved. A raycast then scans the list
// for the topmost target containing the point.
//
// Drawing order: overlay canvases above the others; then higher sorting order (a nested canvas with
// override sorting has its own); then later in depth-first tree order (root canvases in scene order).

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

class Canvas;
class Graphic;
class Mask;
class UiWorld;

class HitTester {
public:
    explicit HitTester(UiWorld& world) : world(world) {}

    RaycastResult Raycast(scene::Vector2 screenPoint);
    std::size_t TargetCount();

private:
    /// A 2D affine map: p' = (a p.x + b p.y + tx, c p.x + d p.y + ty).
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        scene::Vector2 Apply(scene::Vector2 p) const {
            return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty};
        }
        Affine Then(const Affine& inner) const;  // this * inner
        bool Invert(Affine& out) const;
        static Affine LocalOf(const scene::Transform& t);
    };
    struct Clip {
        Affine toLocal;
        Rect rect;
        /// A sprite-shaped mask clips to its shape within the rectangle; null for a rectangle mask.
        const Mask* shaped = nullptr;
        int parent = -1;
        bool Contains(scene::Vector2 world) const;
    };
    struct Root {
        const Canvas* canvas = nullptr;
        const CanvasCamera* camera = nullptr;
        /// The placement of the canvas's parent when the list was built (identity at the scene's root).
        Affine parentToWorld;
    };
    struct Entry {
        Graphic* graphic = nullptr;
        scene::GameObject* object = nullptr;
        Affine toLocal;
        Rect rect;
        int clip = -1;
        int root = 0;
        bool overlay = true;
        int order = 0;
    };
    struct WalkState {
        int root = 0;
        const Canvas* rootCanvas = nullptr;
        bool overlay = true;
        int order = 0;
        bool blocks = true;
        int clip = -1;
    };

    /// What a component is to hit testing, found once per concrete type (dynamic_cast is slow enough to
    /// dominate a rebuild otherwise).
    enum class Kind : std::uint8_t { Other, Canvas, Group, RectMask, ShapeMask, Graphic };
    Kind KindOf(const scene::Component& component);

    void EnsureBuilt();
    static Affine ParentToWorld(const scene::GameObject& object);
    bool AnyRootMoved() const;
    void Rebuild();
    void Walk(scene::GameObject& object, const Affine& parentToWorld, WalkState state);

    UiWorld& world;
    std::uint64_t builtGeneration = 0;
    std::vector<Root> roots;
    std::vector<Clip> clips;
    std::vector<Entry> entries;
    std::vector<scene::Vector2> rootPoints;
    std::vector<std::pair<const std::type_info*, Kind>> kinds;
};

}  // namespace platform::ui

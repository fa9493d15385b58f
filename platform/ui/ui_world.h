#pragma once
// UiWorld: the user interface's state in one run context (RunContext::Get<UiWorld>()), created with the
// first rect transform or canvas. It owns the enabled canvases, the pointer hit-test cache (rebuilt only
// after something that affects hits changed: any rect transform, canvas, group, mask or graphic), the
// pointer router, the world hit tester seam, the layout registry and the default material, and plugs
// into the main loop:
// - Input phase: root canvases follow the screen (order 90), then pointer and drag events (order 100,
//   after the input devices were sampled at order 0);
// - End of frame: root canvases again, then layout (orders 490 and 500: after the deferred destroys and
//   a scene load, before the end-of-frame waits).
//
// Game code uses the components and EventSystem; this class is their engine side.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/main_loop.h"
#include "platform/core/run_context.h"
#include "platform/scene/component.h"
#include "platform/scene/vector.h"
#include "platform/ui/material.h"
#include "platform/ui/pointer_event_data.h"

namespace platform::ui {

class Canvas;
class HitTester;
class PointerRouter;

/// A collider hit through the main camera.
struct WorldHit {
    scene::GameObject* Object = nullptr;
    scene::Vector3 WorldPosition;
};
/// Finds the world object under a screen point (the physics layer registers one); none for no hit.
using WorldHitTester = std::function<std::optional<WorldHit>(scene::Vector2 screenPoint)>;

struct UiHookOrder {
    static constexpr int Canvases = 90;
    static constexpr int Pointers = 100;
    static constexpr int EndOfFrameCanvases = 490;
    static constexpr int Layout = 500;
};

class UiWorld {
public:
    explicit UiWorld(core::RunContext& context);
    ~UiWorld();
    UiWorld(const UiWorld&) = delete;
    UiWorld& operator=(const UiWorld&) = delete;

    static UiWorld& Current();

    /// Something that affects pointer hits changed.
    void Invalidate() { ++generation; }
    std::uint64_t Generation() const { return generation; }

    // ---- canvases ----
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    const std::vector<Canvas*>& Canvases() const { return canvases; }
    /// Sizes every root canvas for the current screen.
    void UpdateCanvases();

    // ---- hit testing ----
    /// The topmost raycast target under a screen point, else the world hit tester's object.
    RaycastResult Raycast(scene::Vector2 screenPoint);
    /// The user interface only.
    RaycastResult RaycastUi(scene::Vector2 screenPoint);
    void SetWorldHitTester(WorldHitTester tester, core::LifetimeRef owner = {});
    /// Number of raycast targets in the hit-test cache (rebuilding it when needed).
    std::size_t RaycastTargetCount();

    PointerRouter& Router() { return *router; }

    // ---- layout ----
    /// Layout groups and content size fitters, while enabled.
    void RegisterLayout(scene::Component& component);
    void UnregisterLayout(scene::Component& component);
    /// Fits sizes (innermost first), then arranges children (outermost first).
    void RunLayout();

    const std::shared_ptr<Material>& DefaultMaterial() const { return defaultMaterial; }

private:
    core::MainLoop& loop;
    std::vector<core::Subscription> hooks;
    std::uint64_t generation = 1;
    std::vector<Canvas*> canvases;
    std::unique_ptr<HitTester> hitTester;
    std::unique_ptr<PointerRouter> router;
    std::vector<scene::Component*> layout;
    WorldHitTester worldTester;
    core::LifetimeRef worldTesterOwner;
    std::shared_ptr<Material> defaultMaterial;
};

}  // namespace platform::ui

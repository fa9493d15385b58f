/*
 * Keeps the interface's shared state and ties it to the main loop. In the input phase canvas
 * rectangles are updated before the router processes pointers, and at end of frame they are
 * updated again before layout runs. Canvases and layout components are held as raw pointers, so
 * they have to unregister before they are destroyed. Canvas list changes also raise the generation
 * counter.
 */
#include "platform/ui/ui_world.h"

#include <algorithm>

#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/hit_tester.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/tree_order.h"

namespace platform::ui {

// The hit tester and router are built before the members declared after them, so their
// constructors must not use the layout list or the world tester through this reference.
UiWorld::UiWorld(core::RunContext& context)
    : loop(context.Loop()),
      hitTester(std::make_unique<HitTester>(*this)),
      router(std::make_unique<PointerRouter>(*this)),
      defaultMaterial(std::make_shared<Material>()) {
    context.Get<input::InputSystem>();  // pointer events need the devices sampled
    // The callbacks capture this, so their subscriptions are held in a member rather than dropped
    // here.
    hooks.push_back(loop.AddHook(core::Phase::Input, UiHookOrder::Canvases, [this] { UpdateCanvases(); }));
    hooks.push_back(loop.AddHook(core::Phase::Input, UiHookOrder::Pointers, [this] { router->Process(); }));
    hooks.push_back(
        loop.AddHook(core::Phase::EndOfFrame, UiHookOrder::EndOfFrameCanvases, [this] { UpdateCanvases(); }));
    hooks.push_back(loop.AddHook(core::Phase::EndOfFrame, UiHookOrder::Layout, [this] { RunLayout(); }));
}

// Defined here because deleting through unique_ptr needs the complete HitTester and PointerRouter
// types, which the header only forward declares.
UiWorld::~UiWorld() = default;

UiWorld& UiWorld::Current() {
    return core::RunContext::Current().Get<UiWorld>();
}

void UiWorld::Register(Canvas& canvas) {
    if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) canvases.push_back(&canvas);
    Invalidate();
}

void UiWorld::Unregister(Canvas& canvas) {
    std::erase(canvases, &canvas);
    Invalidate();
}

void UiWorld::UpdateCanvases() {
    // Iterating over a copy keeps the loop valid if UpdateRootRect leads to a canvas registering
    // or unregistering.
    const std::vector<Canvas*> list = canvases;
    for (Canvas* c : list) c->UpdateRootRect();
}

RaycastResult UiWorld::RaycastUi(scene::Vector2 screenPoint) {
    return hitTester->Raycast(screenPoint);
}

RaycastResult UiWorld::Raycast(scene::Vector2 screenPoint) {
    RaycastResult hit = hitTester->Raycast(screenPoint);
    // The interface wins over the world: the tester runs only after a miss, and only while its
    // owner is alive.
    if (hit.IsValid() || !worldTester || !worldTesterOwner.Alive()) return hit;
    if (const std::optional<WorldHit> w = worldTester(screenPoint); w && w->Object) {
        hit.Object = w->Object;
        hit.WorldPosition = w->WorldPosition;
        hit.IsWorld = true;
    }
    return hit;
}

void UiWorld::SetWorldHitTester(WorldHitTester tester, core::LifetimeRef owner) {
    worldTester = std::move(tester);
    worldTesterOwner = std::move(owner);
}

std::size_t UiWorld::RaycastTargetCount() {
    return hitTester->TargetCount();
}

void UiWorld::RegisterLayout(scene::Component& component) {
    if (std::find(layout.begin(), layout.end(), &component) == layout.end()) layout.push_back(&component);
}

void UiWorld::UnregisterLayout(scene::Component& component) {
    std::erase(layout, &component);
}

void UiWorld::RunLayout() {
    if (layout.empty()) return;
    struct Item {
        scene::Component* component;
        std::vector<std::size_t> path;
    };
    std::vector<Item> items;
    items.reserve(layout.size());
    for (scene::Component* c : layout) items.push_back({c, detail::TreePath(c->GetGameObject())});
    // Vectors compare element by element and a prefix comes first, so {0} sorts before {0, 2}, and
    // that before {1}. Components with equal paths keep their registration order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.path < b.path; });
    // Sizes from the inside out, so a holder sized by its children sees their final sizes.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (auto* fitter = dynamic_cast<ContentSizeFitter*>(it->component)) fitter->Fit();
    // Then places from the outside in.
    for (const Item& item : items)
        if (auto* group = dynamic_cast<LayoutGroup*>(item.component)) group->Arrange();
}

}  // namespace platform::ui

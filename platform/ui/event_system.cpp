/*
 * Keeps no state of its own: each call forwards to the current UiWorld or its pointer router, so a
 * setting such as the drag threshold belongs to the world that is current when the call is made.
 */
#include "platform/ui/event_system.h"

#include "platform/ui/pointer_router.h"

namespace platform::ui {

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    return UiWorld::Current().Router().IsPointerOverGameObject(pointerId);
}

RaycastResult EventSystem::Raycast(scene::Vector2 screenPoint) {
    return UiWorld::Current().Raycast(screenPoint);
}

void EventSystem::SetWorldHitTester(WorldHitTester tester, core::LifetimeRef owner) {
    UiWorld::Current().SetWorldHitTester(std::move(tester), std::move(owner));
}

int EventSystem::PixelDragThreshold() {
    return UiWorld::Current().Router().DragThreshold;
}

void EventSystem::SetPixelDragThreshold(int pixels) {
    // A negative threshold is stored as 0, so -5 becomes 0 while 15 stays 15.
    UiWorld::Current().Router().DragThreshold = pixels < 0 ? 0 : pixels;
}

const PointerEventData* EventSystem::Pointer(int pointerId) {
    return UiWorld::Current().Router().Find(pointerId);
}

}  // namespace platform::ui

/*
 * Turns object paths and screen points into press, move and release calls on the input layer,
 * running one main-loop frame after each. Overloads taking a path resolve it to a point and hand
 * over to those taking a point, which choose touch first, then a mouse feed, then the plain mouse.
 * The last position and the down flag persist between calls, so Release lets go at the point last
 * pressed or moved to. Text input goes to the run's keyboard and uses none of this pointer state.
 */
#include "platform/ui/ui_test_driver.h"

#include <string>

#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/input/input_system.h"
#include "platform/input/keyboard.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_utility.h"
#include "platform/ui/ui_world.h"

namespace platform::ui {

UiDriver& UiDriver::UseMouse() {
    touch = false;
    // UseTouch leaves the feed set, so it has to be cleared here for the mouse to go directly to
    // the input layer again.
    mouseFeed = nullptr;
    return *this;
}

UiDriver& UiDriver::UseMouse(IMouseFeed& feed) {
    touch = false;
    mouseFeed = &feed;
    return *this;
}

UiDriver& UiDriver::UseTouch(int fingerId) {
    touch = true;
    finger = fingerId;
    return *this;
}

scene::GameObject& UiDriver::FindObject(std::string_view path) {
    scene::GameObject* found = scene::GameObject::Find(path, true);
    if (!found) throw core::Exception("UiDriver: no object at '" + std::string(path) + "'");
    return *found;
}

scene::Vector2 UiDriver::ScreenPosition(const scene::GameObject& object) {
    const RectTransform* rect = RectTransform::Find(object);
    if (!rect) throw core::Exception("UiDriver: '" + object.Name() + "' has no rect transform");
    // Canvases are updated before the centre is taken, so the point does not depend on a frame
    // having run since the last change.
    UiWorld::Current().UpdateCanvases();
    return ScreenCenterOf(*rect);
}

scene::Vector2 UiDriver::ScreenPosition(std::string_view path) {
    return ScreenPosition(FindObject(path));
}

void UiDriver::Frame() {
    core::RunContext::Current().Loop().RunFrame();
}

void UiDriver::Click(std::string_view path) {
    ClickAt(ScreenPosition(path));
}

void UiDriver::ClickAt(scene::Vector2 point) {
    PressAt(point);
    Release();
}

void UiDriver::Press(std::string_view path) {
    PressAt(ScreenPosition(path));
}

void UiDriver::PressAt(scene::Vector2 point) {
    auto& input = input::InputSystem::Current();
    position = point;
    down = true;
    if (touch)
        input.TouchDown(finger, point);
    else if (mouseFeed)
        mouseFeed->MouseDown(point);
    else
        input.MouseDown(point);
    Frame();
}

void UiDriver::MoveTo(std::string_view path) {
    MoveTo(ScreenPosition(path));
}

void UiDriver::MoveTo(scene::Vector2 point) {
    auto& input = input::InputSystem::Current();
    position = point;
    if (touch) {
        // A mouse may move with its button up, but a finger has no position to report until
        // PressAt has put it down.
        if (!down) throw core::Exception("UiDriver: a touch moves only while it is down");
        input.TouchMove(finger, point);
    } else if (mouseFeed) {
        mouseFeed->MouseMove(point);
    } else {
        input.MouseMove(point);
    }
    Frame();
}

void UiDriver::Release() {
    auto& input = input::InputSystem::Current();
    down = false;
    if (touch)
        input.TouchUp(finger, position);
    else if (mouseFeed)
        mouseFeed->MouseUp(position);
    else
        input.MouseUp(position);
    Frame();
}

void UiDriver::DragAt(scene::Vector2 from, scene::Vector2 to, int steps) {
    PressAt(from);
    // A step count below 1 is treated as 1. Dragging from x = 0 to x = 100 in 4 steps visits 25,
    // 50, 75 and 100, and takes 6 frames with the press and release. The last fraction is exactly
    // 1, so the release happens at the target.
    const int n = steps < 1 ? 1 : steps;
    for (int i = 1; i <= n; ++i) MoveTo(scene::Lerp(from, to, static_cast<float>(i) / static_cast<float>(n)));
    Release();
}

void UiDriver::Drag(std::string_view fromPath, scene::Vector2 to, int steps) {
    DragAt(ScreenPosition(fromPath), to, steps);
}

void UiDriver::Drag(std::string_view fromPath, std::string_view toPath, int steps) {
    // Both ends are resolved before the press, so a bad path throws while the pointer is still up,
    // and a target that moves during the drag is not followed.
    const scene::Vector2 to = ScreenPosition(toPath);
    DragAt(ScreenPosition(fromPath), to, steps);
}

void UiDriver::Type(std::string_view utf8) {
    input::Keyboard::Current().TypeText(std::string(utf8));
    Frame();
}

void UiDriver::Backspace(int times) {
    // All the deletions are sent before a single frame runs; with zero or fewer, that frame still
    // runs.
    for (int i = 0; i < times; ++i) input::Keyboard::Current().Backspace();
    Frame();
}

void UiDriver::Submit() {
    input::Keyboard::Current().Submit();
    Frame();
}

}  // namespace platform::ui

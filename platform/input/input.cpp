/*
 * Answers game code's questions about the current frame from the run's InputSystem, holding no
 * state of its own. The button queries try the real mouse first and then, for button 0 only, the
 * first touch, so the same game code works with either device.
 */
#include "platform/input/input.h"

#include <stdexcept>

namespace platform::input {

namespace {

InputSystem& System() {
    return InputSystem::Current();
}

/// The first touch stands for mouse button 0.
const Touch* PrimaryTouch() {
    // The list is in the order fingers went down. Once the first finger's touch is removed, the
    // next oldest takes its place. The pointer is for immediate use, as sampling changes the list.
    const auto& touches = System().Touches();
    return touches.empty() ? nullptr : &touches.front();
}

}  // namespace

int Input::TouchCount() {
    return static_cast<int>(System().Touches().size());
}

Touch Input::GetTouch(int index) {
    const auto& touches = System().Touches();
    if (index < 0 || index >= static_cast<int>(touches.size()))
        throw std::out_of_range("Input.GetTouch: index out of range");
    return touches[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButtonDown(int button) {
    if (System().MousePressedThisFrame(button)) return true;
    const Touch* t = button == 0 ? PrimaryTouch() : nullptr;
    return t && t->phase == TouchPhase::Began;
}

bool Input::GetMouseButton(int button) {
    if (System().MouseHeld(button)) return true;
    const Touch* t = button == 0 ? PrimaryTouch() : nullptr;
    // A touch that began this frame already counts as held, so down and held are both true in that
    // frame; in the frame it ends, only up is.
    return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}

bool Input::GetMouseButtonUp(int button) {
    if (System().MouseReleasedThisFrame(button)) return true;
    const Touch* t = button == 0 ? PrimaryTouch() : nullptr;
    // A canceled touch also reads as a release, so a press seen here gets its end.
    return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}

Vector2 Input::MousePosition() {
    const Touch* t = PrimaryTouch();
    return t ? t->position : System().RawMousePosition();
}

bool Input::MousePresent() {
    return System().MousePresent();
}

float Input::GetAxis(std::string_view axis) {
    return System().Axis(axis);
}

float Input::GetAxisRaw(std::string_view axis) {
    return System().AxisRaw(axis);
}

float Input::DeltaTime() {
    return core::RunContext::Current().Loop().DeltaTime();
}

}  // namespace platform::input

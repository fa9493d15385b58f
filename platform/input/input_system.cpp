/*
 * Turns device events queued between frames into one state per frame. The mouse and touch feeding
 * methods only append to the queue; Sample, run by the main loop's Input hook, clears last frame's
 * changes, passes the events to Apply in order, and requeues those that must wait. It then moves
 * the axis values and sends a changed pause state. The mouse and touch getters read what the last
 * Sample left, so a fed event shows only after the next one.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/error.h"
#include "platform/scene/scene_manager.h"

namespace platform::input {

namespace {

bool IsOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

bool IsMouse(std::uint8_t kind) {
    // Relies on the three mouse kinds coming first in InputSystem::Kind, with values 0 to 2.
    // Reordering that enum or adding a mouse kind means changing this test as well.
    return kind <= 2;
}

float MoveToward(float value, float target, float step) {
    // Lands on the target when it is within one step, so the value cannot overshoot and swing
    // around it: 0.98 toward 1 with step 0.05 gives 1.
    if (std::fabs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

}  // namespace

InputSystem::InputSystem(core::RunContext& context) : loop(context.Loop()) {
    // Indexing creates the entry at zero. Lookups elsewhere use find and throw for a missing name,
    // so an axis exists only if it is added here.
    axes["Horizontal"];
    axes["Vertical"];
    // The callback holds this, so the object must stay at one address; the deleted copy operations
    // keep to that.
    hook = loop.AddHook(core::Phase::Input, InputHookOrder::Sample, [this] { Sample(); });
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::Current() {
    return core::RunContext::Current().Get<InputSystem>();
}

void InputSystem::MouseDown(Vector2 position, int button) {
    // Checked on entry because Apply uses the button as an array index without testing it again.
    if (button < 0 || button >= MouseButtons)
        throw std::invalid_argument("InputSystem: no such mouse button");
    queue.push_back({Kind::MouseDown, button, position});
}

void InputSystem::MouseMove(Vector2 position) {
    queue.push_back({Kind::MouseMove, 0, position});
}

void InputSystem::MouseUp(Vector2 position, int button) {
    if (button < 0 || button >= MouseButtons)
        throw std::invalid_argument("InputSystem: no such mouse button");
    queue.push_back({Kind::MouseUp, button, position});
}

void InputSystem::TouchDown(int fingerId, Vector2 position) {
    if (fingerId < 0) throw std::invalid_argument("InputSystem: finger ids start at 0");
    queue.push_back({Kind::TouchDown, fingerId, position});
}

void InputSystem::TouchMove(int fingerId, Vector2 position) {
    queue.push_back({Kind::TouchMove, fingerId, position});
}

void InputSystem::TouchUp(int fingerId, Vector2 position) {
    queue.push_back({Kind::TouchUp, fingerId, position});
}

void InputSystem::TouchCancel(int fingerId) {
    queue.push_back({Kind::TouchCancel, fingerId, {}});
}

void InputSystem::SetAxisRaw(std::string_view axis, float value) {
    auto it = axes.find(axis);
    if (it == axes.end()) throw core::Exception("Input Axis " + std::string(axis) + " is not setup");
    // Not queued: AxisRaw returns the new value at once, while the smoothed value follows from the
    // next Sample.
    it->second.raw = std::clamp(value, -1.f, 1.f);
}

void InputSystem::SetPaused(bool value) {
    // Only the last value set before a sample counts, so a pause and resume between two frames
    // send no notice.
    pendingPause = value;
}

const Touch* InputSystem::FindTouch(int fingerId) const {
    for (const Touch& t : touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

Touch* InputSystem::Find(int fingerId) {
    for (Touch& t : touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool InputSystem::MouseHeld(int button) const {
    // Reading an unknown button gives false, whereas feeding one throws.
    return button >= 0 && button < MouseButtons && held[button];
}

bool InputSystem::MousePressedThisFrame(int button) const {
    return button >= 0 && button < MouseButtons && pressed[button];
}

bool InputSystem::MouseReleasedThisFrame(int button) const {
    return button >= 0 && button < MouseButtons && released[button];
}

const InputSystem::AxisState& InputSystem::AxisOf(std::string_view axis) const {
    auto it = axes.find(axis);
    if (it == axes.end()) throw core::Exception("Input Axis " + std::string(axis) + " is not setup");
    return it->second;
}

float InputSystem::Axis(std::string_view axis) const {
    return AxisOf(axis).value;
}

float InputSystem::AxisRaw(std::string_view axis) const {
    return AxisOf(axis).raw;
}

// Returning true means the event is finished with, even if it was ignored; false means it must be
// tried again next frame. The two changed lists belong to one Sample call and record which fingers
// and buttons have already gone down or up in it.
bool InputSystem::Apply(const Pending& e, std::vector<int>& changedFingers,
                        bool (&changedButtons)[MouseButtons]) {
    const auto changed = [&](int finger) {
        return std::find(changedFingers.begin(), changedFingers.end(), finger) != changedFingers.end();
    };
    switch (e.kind) {
        case Kind::MouseDown:
        case Kind::MouseUp: {
            const bool down = e.kind == Kind::MouseDown;
            // One change per button and frame. With a press and release queued together, the press
            // shows now and the release next frame; otherwise held would already be false when the
            // press is reported.
            if (changedButtons[e.id]) return false;
            mousePresent = true;
            mouseDelta += e.position - mousePosition;
            mousePosition = e.position;
            if (held[e.id] == down) return true;  // a repeated press or release changes nothing
            held[e.id] = down;
            (down ? pressed : released)[e.id] = true;
            changedButtons[e.id] = true;
            return true;
        }
        case Kind::MouseMove:
            // After a press or release, the pointer stays where it changed for the rest of the frame.
            if (std::ranges::any_of(changedButtons, [](bool changed) { return changed; })) return false;
            mousePresent = true;
            // Adds up over the frame: moves from 0 to 5 and then to 8 give a delta of 8.
            mouseDelta += e.position - mousePosition;
            mousePosition = e.position;
            return true;
        case Kind::TouchDown: {
            Touch* t = Find(e.id);
            if (t && IsOver(t->phase)) return false;  // the finger lifted this frame: the next touch waits
            if (t) {                                  // already down: a move
                if (changed(e.id)) return false;
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                return true;
            }
            touches.push_back(Touch{e.id, e.position, {}, TouchPhase::Began});
            changedFingers.push_back(e.id);
            return true;
        }
        case Kind::TouchMove: {
            Touch* t = Find(e.id);
            // A move for a finger that is not down is dropped; waiting would keep it in the queue
            // for good.
            if (!t) return true;
            if (IsOver(t->phase) || changed(e.id)) return false;
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return true;
        }
        case Kind::TouchUp:
        case Kind::TouchCancel: {
            Touch* t = Find(e.id);
            if (!t || IsOver(t->phase)) return true;
            if (changed(e.id)) return false;  // it went down this frame: lift it in the next
            // A cancel carries no position, so the touch keeps its last one.
            if (e.kind == Kind::TouchUp) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
            }
            t->phase = e.kind == Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            changedFingers.push_back(e.id);
            return true;
        }
    }
    return true;
}

void InputSystem::Sample() {
    // Touches that ended last frame have been seen for one frame and go now, before any event is
    // applied, so a waiting TouchDown with the same finger id can start a new touch.
    std::erase_if(touches, [](const Touch& t) { return IsOver(t.phase); });
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    mouseDelta = {};
    for (int b = 0; b < MouseButtons; ++b) pressed[b] = released[b] = false;

    std::vector<Pending> events;
    // Emptying the queue first lets waiting events be put back during the loop, ahead of whatever
    // is fed before the next frame.
    events.swap(queue);
    std::vector<int> changedFingers;
    bool changedButtons[MouseButtons] = {};
    bool mouseWaits = false;
    std::vector<int> waitingFingers;
    for (const Pending& e : events) {
        // The whole mouse waits as one device, but each finger waits alone. For a finger's down at
        // x 10, move to 50 and up at 60, this frame shows Began at 10; the next applies both
        // others, giving Ended at 60 with a delta of 50.
        const bool mouse = IsMouse(static_cast<std::uint8_t>(e.kind));
        const bool waits =
            mouse ? mouseWaits
                  : std::find(waitingFingers.begin(), waitingFingers.end(), e.id) != waitingFingers.end();
        if (waits || !Apply(e, changedFingers, changedButtons)) {
            // Everything later from the same device keeps its order behind the event that waits.
            queue.push_back(e);
            if (mouse)
                mouseWaits = true;
            else if (!waits)
                waitingFingers.push_back(e.id);
        }
    }

    const float dt = loop.DeltaTime();
    for (auto& [name, a] : axes) {
        // On a reversal the old direction is dropped at once: with value 0.6, raw -1 and a step of
        // 0.05, the result is -0.05, not 0.55.
        if (a.raw != 0 && a.value != 0 && (a.raw > 0) != (a.value > 0)) a.value = 0;
        // At 3 units per second a full press takes a third of a second to reach 1.
        a.value =
            a.raw != 0 ? MoveToward(a.value, a.raw, Sensitivity * dt) : MoveToward(a.value, 0, Gravity * dt);
    }

    if (pendingPause && *pendingPause != paused) {
        // Updated before the send, so code running in it reads the new state from Paused().
        paused = *pendingPause;
        pendingPause.reset();
        scene::SceneManager::SendApplicationPause(paused);
    }
    pendingPause.reset();
}

}  // namespace platform::input

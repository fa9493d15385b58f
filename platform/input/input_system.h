#pragma once
// InputSystem: the input devices of one run (RunContext::Get<InputSystem>()), fed by the desktop app or
// by tests, sampled once per frame at the start of the main loop's Input phase.
//
// Feeding: mouse presses, moves and releases, touches by finger id, the raw value of each axis, and the
// app's pause state. Events queue up and are applied in order when the frame samples them.
//
// Sampling rules:
// - A touch reports one phase per frame: Began in the frame it went down, Moved or Stationary while
//   held, Ended (or Canceled) in the frame it was lifted; it is gone the frame after. A pointer that
//   goes down, moves and goes up before one frame samples it is seen down where it went down in one
//   frame, and its moves and release in the next (the rest of that device's queued events wait behind
//   the first that must), so no press is ever lost and a quick flick keeps its movement.
// - The same holds per mouse button.
// - Axes: GetAxis moves toward the raw value at Sensitivity units per second (toward 0 at Gravity
//   units per second once released, jumping to 0 first when the raw value reverses); GetAxisRaw is
//   the raw value. "Horizontal" and "Vertical" exist; other names throw.
// - The pause state, when it changed, is sent to the active scene's components (OnApplicationPause)
//   right after sampling, before the user interface routes pointer events.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/run_context.h"
#include "platform/scene/vector.h"

namespace platform::input {

using scene::Vector2;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen, as sampled this frame.
struct Touch {
    int fingerId = 0;
    /// Screen point in pixels from the bottom-left.
    Vector2 position;
    /// Movement since the last frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

/// Hook orders inside the main loop's Input phase.
struct InputHookOrder {
    /// The desktop window's events, fed in before sampling.
    static constexpr int Devices = -100;
    /// Device sampling, then the pause notice.
    static constexpr int Sample = 0;
    /// Pointer and drag events of the user interface.
    static constexpr int Pointers = 100;
};

class InputSystem {
public:
    static constexpr int MouseButtons = 3;

    explicit InputSystem(core::RunContext& context);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem& Current();

    // ---- feeding (desktop app, tests) ----
    void MouseDown(Vector2 position, int button = 0);
    void MouseMove(Vector2 position);
    void MouseUp(Vector2 position, int button = 0);
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId, Vector2 position);
    /// The system took the touch away (no click, no drop).
    void TouchCancel(int fingerId);
    /// The raw value of an axis (-1 to 1), as the keys held give it.
    void SetAxisRaw(std::string_view axis, float value);
    void SetPaused(bool paused);

    // ---- this frame's state ----
    const std::vector<Touch>& Touches() const { return touches; }
    const Touch* FindTouch(int fingerId) const;
    bool MousePresent() const { return mousePresent; }
    /// The mouse's own position and movement this frame (touches do not move it).
    Vector2 RawMousePosition() const { return mousePosition; }
    Vector2 RawMouseDelta() const { return mouseDelta; }
    bool MouseHeld(int button) const;
    bool MousePressedThisFrame(int button) const;
    bool MouseReleasedThisFrame(int button) const;
    float Axis(std::string_view axis) const;
    float AxisRaw(std::string_view axis) const;
    bool Paused() const { return paused; }

    /// Samples the queued events (the Input phase does this; exposed for the loop hook only).
    void Sample();

    /// Units per second toward a held axis value, and back to 0 once released.
    float Sensitivity = 3;
    float Gravity = 3;

private:
    enum class Kind : std::uint8_t {
        MouseDown,
        MouseMove,
        MouseUp,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel
    };
    struct Pending {
        Kind kind;
        int id;  // button or finger
        Vector2 position;
    };
    struct AxisState {
        float raw = 0;
        float value = 0;
    };
    /// Applies one event; false when it must wait for the next frame.
    bool Apply(const Pending& e, std::vector<int>& changedFingers, bool (&changedButtons)[MouseButtons]);
    Touch* Find(int fingerId);
    const AxisState& AxisOf(std::string_view axis) const;

    core::MainLoop& loop;
    core::Subscription hook;
    std::vector<Pending> queue;
    std::vector<Touch> touches;
    bool mousePresent = false;
    Vector2 mousePosition;
    Vector2 mouseDelta;
    bool held[MouseButtons] = {};
    bool pressed[MouseButtons] = {};
    bool released[MouseButtons] = {};
    std::map<std::string, AxisState, std::less<>> axes;
    std::optional<bool> pendingPause;
    bool paused = false;
};

}  // namespace platform::input

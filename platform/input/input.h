#pragma once
// Input: what game code reads of the input devices in the current frame.
//
// The primary pointer is mouse button 0, or the first touch on a touch screen: pressed this frame, held,
// released this frame. The mouse position follows the first touch while one is down (and in the frame
// it ends), else the mouse. Whether a pointer is over the user interface is the user interface's
// question: platform::ui::EventSystem::IsPointerOverGameObject(fingerId).

#include <string_view>

#include "platform/input/input_system.h"

namespace platform::input {

class Input {
public:
    Input() = delete;

    static int TouchCount();
    /// The touch at `index` (0 .. TouchCount() - 1), in the order they went down; throws out of range.
    static Touch GetTouch(int index);

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    static bool MousePresent();

    /// The smoothed and the raw value of "Horizontal" or "Vertical".
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);

    /// The duration of the current frame in seconds.
    static float DeltaTime();
};

}  // namespace platform::input

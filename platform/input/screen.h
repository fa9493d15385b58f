#pragma once
// Screen: the size and orientation of the device's screen, read from and written to the device services
// (platform::device::DeviceInfo), which hold them. Screen points are pixels from the bottom-left.

#include "platform/device/device_info.h"

namespace platform::input {

using device::ScreenOrientation;

class Screen {
public:
    Screen() = delete;

    static int Width();
    static int Height();
    static ScreenOrientation Orientation();
    /// A portrait request turns a landscape screen and the reverse; AutoRotation keeps the current size.
    static void SetOrientation(ScreenOrientation orientation);
    /// Sets the size in pixels (the desktop window, or a test's screen).
    static void SetResolution(int width, int height);
};

}  // namespace platform::input

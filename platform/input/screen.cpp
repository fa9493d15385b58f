/*
 * Passes each call to the current device's DeviceInfo and keeps no state of its own.
 */
#include "platform/input/screen.h"

#include <stdexcept>

#include "platform/device/device.h"

namespace platform::input {

namespace {
device::DeviceInfo& Info() {
    return device::Device::Current().Info;
}
}  // namespace

int Screen::Width() {
    return Info().ScreenWidth;
}

int Screen::Height() {
    return Info().ScreenHeight;
}

ScreenOrientation Screen::Orientation() {
    return Info().Orientation;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    Info().SetOrientation(orientation);
}

void Screen::SetResolution(int width, int height) {
    // Checked before either field is written, so a rejected size leaves the old one whole.
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("Screen.SetResolution: the size must be positive");
    Info().ScreenWidth = width;
    Info().ScreenHeight = height;
}

}  // namespace platform::input

/*
 * Keeps the screen size in step with the requested orientation, and records opened addresses
 * before passing them to an optional opener.
 */
#include "platform/device/device_info.h"

#include <utility>

namespace platform::device {

namespace {
bool IsPortrait(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}
}  // namespace

void DeviceInfo::SetOrientation(ScreenOrientation orientation) {
    // AutoRotation leaves the size alone. Portrait turns 1920x1080 into 1080x1920; asking again
    // finds the height already larger and swaps nothing.
    if (orientation != ScreenOrientation::AutoRotation &&
        IsPortrait(orientation) != (ScreenHeight > ScreenWidth))
        std::swap(ScreenWidth, ScreenHeight);
    Orientation = orientation;
}

void DeviceInfo::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    if (opener) opener(url);
}

}  // namespace platform::device

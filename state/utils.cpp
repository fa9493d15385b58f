/*
 * Turns a failed task into one error line in the game's log, and derives a display scale from the
 * screen's shape.
 */
#include "state/utils.h"

#include <algorithm>

#include "platform/device/device.h"
#include "state/log.h"

namespace Ostrevan {

void Utils::ReportIfFailed(platform::core::TaskStatus status, const std::exception_ptr& error,
                           const std::string& fn) {
    using platform::core::TaskStatus;
    if (status == TaskStatus::Succeeded) return;
    // A task that did not succeed but carries no error is logged as a cancellation.
    const std::string text =
        error ? platform::core::FullText(error) : platform::core::OperationCanceledException().FullText();
    Log::Error(fn + "(): " + text);
}

float Utils::GetScale(float max) {
    const auto& info = platform::device::Device::Current().Info;
    const float aspect = static_cast<float>(info.ScreenWidth) / static_cast<float>(info.ScreenHeight);
    // The scale falls as the screen gets wider: about 1.17 at 4:3 and 1.0 at 16:9. A max of zero
    // or less means no upper limit.
    const float s = 1.6857142f - 0.38571423f * aspect;
    return max > 0 ? std::min(s, max) : s;
}

}  // namespace Ostrevan

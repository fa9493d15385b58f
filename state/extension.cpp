/*
 * Changes a string's case through the culture of the current device, so the same name can come out
 * differently elsewhere.
 */
#include "state/extension.h"

#include "platform/device/device.h"

namespace Ostrevan {

std::string Extension::Capitalise(std::string_view value, bool preserveCase) {
    const auto& culture = platform::device::Device::Current().CurrentCulture;
    if (preserveCase) return culture.ToTitleCase(value);
    return culture.ToTitleCase(culture.ToLower(value));
}

}  // namespace Ostrevan

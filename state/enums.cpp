/*
 * Holds the failure paths of the enumeration templates out of line, so their header needs neither
 * the error nor the log header; one throws, the other logs and returns.
 */
#include "state/enums.h"

#include <fmt/format.h>

#include "platform/core/error.h"
#include "state/log.h"

namespace Ostrevan::detail {

void ThrowEnumParseError(std::string_view /*typeName*/, std::string_view name) {
    throw platform::core::Exception(fmt::format("Requested value '{}' was not found.", name), nullptr,
                                    "ArgumentException");
}

void LogInvalidEnumValue(std::string_view typeName, std::string_view name) {
    Log::Error(fmt::format("Invalid value for {} enum {}", typeName, name));
}

}  // namespace Ostrevan::detail

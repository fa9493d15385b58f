#pragma once
// Text form of document values for storage: JSON, with the types JSON lacks tagged. Integers and doubles
// stay distinct, maps keep their key order, and every value (NaN and the infinities included) round-trips.
// Decoding rejects malformed text with a data-loss CloudError, never undefined behaviour.

#include <string>
#include <string_view>

#include "platform/cloud/value.h"

namespace platform::cloud {

std::string EncodeValue(const Value& value);
Value DecodeValue(std::string_view text);

std::string EncodeMap(const Map& map);
Map DecodeMap(std::string_view text);

/// True when the text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace platform::cloud

#pragma once
// Text form of document values for storage: JSON, with the types JSON lacks tagged. Integers and doubles
// stay distinct, maps keep their key order, and every value (NaN and the infinities included) round-trips.
// Decoding rejects malformed text with a data-loss CloudError, never undefined behaviour.

#include <string>
#include <string_view>

#include "platform/cloud/value.h"
#include "platform/core/text.h"

namespace platform::cloud {

std::string EncodeValue(const Value& value);
Value DecodeValue(std::string_view text);

std::string EncodeMap(const Map& map);
Map DecodeMap(std::string_view text);

using core::IsValidUtf8;

}  // namespace platform::cloud

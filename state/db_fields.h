#pragma once
// Typed reads of fields of a cloud document, as the app's records take them. A field that is absent or
// holds another type reads as the type's empty value; integers are brought into the 32-bit range the
// records hold (a double is truncated toward zero), so a foreign or corrupt document never gives
// undefined behaviour.

#include <cstdint>
#include <string_view>

#include "platform/cloud/value.h"

namespace Ostrevan {

std::int32_t DbInt32(const platform::cloud::Value* value);
bool DbBool(const platform::cloud::Value* value);
/// The text, or empty.
std::string_view DbString(const platform::cloud::Value* value);
/// The map, or none.
const platform::cloud::Map* DbMap(const platform::cloud::Value* value);

/// a + b, held to the 32-bit range instead of overflowing.
std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b);

}  // namespace Ostrevan

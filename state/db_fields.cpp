/*
 * Each reader tests the pointer, then the type, and only then takes the value, so a null pointer
 * and a foreign type end in the same empty result; integers all leave through a clamp to 32 bits.
 */
#include "state/db_fields.h"

#include <cmath>
#include <limits>

namespace Ostrevan {
namespace {

std::int32_t Clamp32(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace

std::int32_t DbInt32(const platform::cloud::Value* value) {
    if (!value) return 0;
    if (value->IsInteger()) return Clamp32(value->AsInteger());
    if (value->IsDouble()) {
        // Truncation comes first, so -3.9 gives -3. The checks below must precede the cast,
        // because converting NaN or a double outside the 32-bit range is undefined.
        const double d = std::trunc(value->AsDouble());
        if (std::isnan(d)) return 0;
        if (d <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
            return std::numeric_limits<std::int32_t>::min();
        if (d >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
            return std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(d);
    }
    return 0;
}

bool DbBool(const platform::cloud::Value* value) {
    return value && value->IsBool() && value->AsBool();
}

std::string_view DbString(const platform::cloud::Value* value) {
    return value && value->IsString() ? std::string_view(value->AsString()) : std::string_view();
}

const platform::cloud::Map* DbMap(const platform::cloud::Value* value) {
    // The pointer leads into the value itself, so it must not outlive it.
    return value && value->IsMap() ? &value->AsMap() : nullptr;
}

std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
    // Both fit in 64 bits unless b is near its own limits; hold b first.
    constexpr std::int64_t span = std::int64_t{1} << 33;
    // 2^33 is further out than a can pull back: -2147483648 + 2^33 is 6442450944, which still
    // clamps to the maximum.
    if (b > span) b = span;
    if (b < -span) b = -span;
    return Clamp32(static_cast<std::int64_t>(a) + b);
}

}  // namespace Ostrevan

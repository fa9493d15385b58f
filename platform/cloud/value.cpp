/*
 * Implements the timestamp conversions, the insertion-ordered map, field lookup and the text form
 * of document values. A map is a plain vector of entries, so each lookup is a linear scan and
 * adding or erasing an entry can invalidate pointers and references obtained before. Value lookups
 * rest on Map::Find, and ToString recurses through maps and arrays.
 */
#include "platform/cloud/value.h"

#include <fmt/format.h>

#include "platform/core/text.h"

namespace platform::cloud {

// Where the clock ticks finer than a microsecond, the rest is cut off toward zero: 1500 ns becomes
// 1 microsecond.
Timestamp Timestamp::FromTimePoint(std::chrono::system_clock::time_point t) {
    return Timestamp{std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count()};
}

std::chrono::system_clock::time_point Timestamp::ToTimePoint() const {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::microseconds(Micros)));
}

Value& Map::operator[](std::string_view key) {
    if (Value* v = Find(key)) return *v;
    // Appending may move the entries, so a reference from an earlier m["a"] must not be used after
    // m["b"] added a key.
    entries.emplace_back(std::string(key), Value());
    return entries.back().second;
}

const Value* Map::Find(std::string_view key) const {
    for (const auto& e : entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value* Map::Find(std::string_view key) {
    for (auto& e : entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

void Map::Set(std::string_view key, Value value) {
    (*this)[key] = std::move(value);
}

bool Map::Erase(std::string_view key) {
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->first == key) {
            entries.erase(it);
            return true;
        }
    return false;
}

bool operator==(const Map& a, const Map& b) {
    // Insertion keeps keys unique, so equal sizes plus a match for each key of `a` is enough,
    // whatever the order. Integer 1 and double 1.0 differ, and a map holding NaN does not equal
    // its own copy.
    if (a.size() != b.size()) return false;
    for (const auto& [k, v] : a) {
        const Value* other = b.Find(k);
        if (!other || !(*other == v)) return false;
    }
    return true;
}

const Value* Value::Find(std::string_view key) const {
    return IsMap() ? AsMap().Find(key) : nullptr;
}

const Value* Value::FindPath(std::string_view path) const {
    const Value* v = this;
    while (v) {
        const auto dot = path.find('.');
        v = v->Find(path.substr(0, dot));
        // For "a.b" the first pass finds "a" and leaves "b"; the second has no dot and returns
        // here, before npos + 1 would wrap to 0 and repeat the segment. A missing key or a non-map
        // on the way ends the loop with none.
        if (dot == std::string_view::npos) return v;
        path.remove_prefix(dot + 1);
    }
    return nullptr;
}

namespace {
void Quote(std::string& out, const std::string& s) {
    out.push_back('"');
    for (char c : s) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}
}  // namespace

std::string Value::ToString() const {
    // Type() is the variant's index cast to the enum, so both lists must keep the same order.
    switch (Type()) {
        case ValueType::Null:
            return "null";
        case ValueType::Bool:
            return AsBool() ? "true" : "false";
        case ValueType::Integer:
            return core::FormatNumber(AsInteger());
        case ValueType::Double:
            return core::FormatNumber(AsDouble());
        case ValueType::String: {
            std::string out;
            Quote(out, AsString());
            return out;
        }
        case ValueType::Timestamp:
            return fmt::format("Timestamp({})", AsTimestamp().Micros);
        case ValueType::ServerTimestamp:
            return "ServerTimestamp()";
        case ValueType::Map: {
            std::string out = "{";
            bool first = true;
            for (const auto& [k, v] : AsMap()) {
                if (!first) out += ", ";
                first = false;
                Quote(out, k);
                out += ": " + v.ToString();
            }
            return out + "}";
        }
        case ValueType::Array: {
            std::string out = "[";
            bool first = true;
            for (const auto& v : AsArray()) {
                if (!first) out += ", ";
                first = false;
                out += v.ToString();
            }
            return out + "]";
        }
    }
    return "null";
}

}  // namespace platform::cloud

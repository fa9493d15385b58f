#pragma once
// A document value of the cloud store: null, bool, 64-bit integer, double, string, timestamp, map, array,
// or the server-timestamp marker (a placeholder the server replaces by its own time on write).
// A plain value type with no client behind it. Maps keep their keys in insertion order (what a writer
// built is what a reader walks); two maps are equal when they hold the same keys and values.

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::cloud {

class Value;
using Array = std::vector<Value>;

/// String-keyed map in insertion order.
class Map {
public:
    using Entry = std::pair<std::string, Value>;
    Map() = default;
    Map(std::initializer_list<Entry> init);

    /// The value under `key`, inserted (null) at the end when absent.
    Value& operator[](std::string_view key);
    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    /// Sets or replaces, keeping the position of an existing key.
    void Set(std::string_view key, Value value);
    bool Erase(std::string_view key);

    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;
    std::size_t size() const;
    bool empty() const;
    const_iterator begin() const;
    const_iterator end() const;
    iterator begin();
    iterator end();

    friend bool operator==(const Map& a, const Map& b);

private:
    std::vector<Entry> entries;
};

/// A point in time with microsecond precision, as the store keeps it.
struct Timestamp {
    std::int64_t Micros = 0;  // since the Unix epoch, UTC

    static Timestamp FromTimePoint(std::chrono::system_clock::time_point t);
    std::chrono::system_clock::time_point ToTimePoint() const;
    friend auto operator<=>(const Timestamp&, const Timestamp&) = default;
};

/// The marker a write uses to ask for the server's time. Writers leave `Estimate` empty; a client's local
/// view of a write that the server has not confirmed yet stamps it with the client's estimate.
struct ServerTimestamp {
    std::optional<Timestamp> Estimate;
    friend bool operator==(const ServerTimestamp&, const ServerTimestamp&) = default;
};

enum class ValueType { Null, Bool, Integer, Double, String, Timestamp, Map, Array, ServerTimestamp };

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data(b) {}
    Value(int i) : data(static_cast<std::int64_t>(i)) {}
    Value(std::int64_t i) : data(i) {}
    Value(double d) : data(d) {}
    Value(const char* s) : data(std::string(s)) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(std::string_view s) : data(std::string(s)) {}
    Value(Timestamp t) : data(t) {}
    Value(ServerTimestamp t) : data(t) {}
    Value(Map m) : data(std::move(m)) {}
    Value(Array a) : data(std::move(a)) {}

    ValueType Type() const { return static_cast<ValueType>(data.index()); }
    bool IsNull() const { return Type() == ValueType::Null; }
    bool IsBool() const { return Type() == ValueType::Bool; }
    bool IsInteger() const { return Type() == ValueType::Integer; }
    bool IsDouble() const { return Type() == ValueType::Double; }
    bool IsNumber() const { return IsInteger() || IsDouble(); }
    bool IsString() const { return Type() == ValueType::String; }
    bool IsTimestamp() const { return Type() == ValueType::Timestamp; }
    bool IsMap() const { return Type() == ValueType::Map; }
    bool IsArray() const { return Type() == ValueType::Array; }
    bool IsServerTimestamp() const { return Type() == ValueType::ServerTimestamp; }

    // Checked accessors: they throw std::bad_variant_access on the wrong type.
    bool AsBool() const { return std::get<bool>(data); }
    std::int64_t AsInteger() const { return std::get<std::int64_t>(data); }
    double AsDouble() const { return std::get<double>(data); }
    /// An integer or a double, as a double.
    double AsNumber() const { return IsInteger() ? static_cast<double>(AsInteger()) : AsDouble(); }
    const std::string& AsString() const { return std::get<std::string>(data); }
    Timestamp AsTimestamp() const { return std::get<Timestamp>(data); }
    const ServerTimestamp& AsServerTimestamp() const { return std::get<ServerTimestamp>(data); }
    const Map& AsMap() const { return std::get<Map>(data); }
    Map& AsMap() { return std::get<Map>(data); }
    const Array& AsArray() const { return std::get<Array>(data); }
    Array& AsArray() { return std::get<Array>(data); }

    /// The entry of a map value, or none (also when this is not a map).
    const Value* Find(std::string_view key) const;
    /// The value at a dotted field path ("starCounts.Arctic"), or none.
    const Value* FindPath(std::string_view dottedPath) const;

    friend bool operator==(const Value& a, const Value& b) { return a.data == b.data; }

    /// A readable text form for logs and test failures (JSON-like).
    std::string ToString() const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Timestamp, Map, Array,
                 ServerTimestamp>
        data;
};

}  // namespace platform::cloud

namespace platform::cloud {
inline Map::Map(std::initializer_list<Entry> init) {
    for (const auto& e : init) Set(e.first, e.second);
}
inline std::size_t Map::size() const {
    return entries.size();
}
inline bool Map::empty() const {
    return entries.empty();
}
inline Map::const_iterator Map::begin() const {
    return entries.begin();
}
inline Map::const_iterator Map::end() const {
    return entries.end();
}
inline Map::iterator Map::begin() {
    return entries.begin();
}
inline Map::iterator Map::end() {
    return entries.end();
}
}  // namespace platform::cloud

/*
 * Turns document values into JSON text and back. Types that JSON lacks travel as one-key objects
 * tagged "$t" (timestamp), "$s" (server timestamp) or "$d" (non-finite double), and map keys are
 * escaped so they cannot be taken for tags. A value that cannot be written fails as
 * InvalidArgument, text that cannot be read as DataLoss. A new value type needs a form in both
 * ToJson and FromJson.
 */
#include "platform/cloud/value_codec.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/cloud/errors.h"

namespace platform::cloud {
namespace {

using Json = nlohmann::ordered_json;

// Map keys that begin with "$" get one more "$", so a one-key object whose key begins with a single "$"
// is always a tagged value.
std::string EscapeKey(const std::string& key) {
    // The key "$t" is stored as "$$t" and "$$x" as "$$$x"; reading strips exactly one "$", so both
    // come back unchanged.
    return !key.empty() && key[0] == '$' ? "$" + key : key;
}
std::string UnescapeKey(const std::string& key) {
    return key.rfind("$$", 0) == 0 ? key.substr(1) : key;
}

Json ToJson(const Value& v) {
    switch (v.Type()) {
        case ValueType::Null:
            return nullptr;
        case ValueType::Bool:
            return v.AsBool();
        case ValueType::Integer:
            return v.AsInteger();
        case ValueType::Double: {
            const double d = v.AsDouble();
            // The JSON library would write a non-finite number as null, and it would be read back
            // as a Null value.
            if (std::isnan(d)) return Json{{"$d", "NaN"}};
            if (std::isinf(d)) return Json{{"$d", d > 0 ? "Infinity" : "-Infinity"}};
            // A whole double keeps its fraction in the text (2.0, not 2), so it does not come back
            // as an integer.
            return d;
        }
        case ValueType::String:
            return v.AsString();
        case ValueType::Timestamp:
            return Json{{"$t", v.AsTimestamp().Micros}};
        case ValueType::ServerTimestamp: {
            const ServerTimestamp& st = v.AsServerTimestamp();
            // Without an estimate the body is null, as in {"$s":null}; with one it is the
            // microseconds, as in {"$s":1500}.
            return Json{{"$s", st.Estimate ? Json(st.Estimate->Micros) : Json(nullptr)}};
        }
        case ValueType::Map: {
            Json out = Json::object();
            // The ordered JSON type keeps the keys in the map's insertion order, which the reader
            // then restores.
            for (const auto& [k, item] : v.AsMap()) out[EscapeKey(k)] = ToJson(item);
            return out;
        }
        case ValueType::Array: {
            Json out = Json::array();
            for (const auto& item : v.AsArray()) out.push_back(ToJson(item));
            return out;
        }
    }
    return nullptr;
}

[[noreturn]] void Corrupt(std::string_view what) {
    throw DocumentError(CloudErrorCode::DataLoss, "Stored document data is corrupt: " + std::string(what));
}

// Stored text is outside input: nesting is bounded so that a hostile or damaged document cannot exhaust
// the stack of this recursive reader. Real documents nest a handful of levels.
constexpr int MaxNesting = 64;

Value FromJson(const Json& j, int depth = 0) {
    // The root is depth 0, so depth 63 is the last one accepted: 64 nested arrays pass when the
    // innermost is empty, but an item inside it is refused.
    if (depth >= MaxNesting) Corrupt("nesting deeper than 64 levels");
    switch (j.type()) {
        case Json::value_t::null:
            return Value();
        case Json::value_t::boolean:
            return Value(j.get<bool>());
        case Json::value_t::number_integer:
            return Value(j.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            const auto u = j.get<std::uint64_t>();
            // The parser reports non-negative integers as unsigned. 9223372036854775807 still
            // fits; one more is refused, as the cast would turn it negative.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                Corrupt("integer range");
            return Value(static_cast<std::int64_t>(u));
        }
        case Json::value_t::number_float:
            return Value(j.get<double>());
        case Json::value_t::string:
            return Value(j.get<std::string>());
        case Json::value_t::array: {
            Array out;
            out.reserve(j.size());
            for (const auto& item : j) out.push_back(FromJson(item, depth + 1));
            return Value(std::move(out));
        }
        case Json::value_t::object: {
            // Only a one-key object can be a tag; with two or more keys it is read as a plain map
            // even if one begins with "$".
            if (j.size() == 1) {
                const auto& key = j.begin().key();
                const auto& body = j.begin().value();
                if (key.size() >= 2 && key[0] == '$' && key[1] != '$') {
                    if (key == "$t" && body.is_number_integer())
                        return Value(Timestamp{body.get<std::int64_t>()});
                    if (key == "$s") {
                        ServerTimestamp st;
                        if (body.is_number_integer())
                            st.Estimate = Timestamp{body.get<std::int64_t>()};
                        else if (!body.is_null())
                            Corrupt("server timestamp");
                        return Value(st);
                    }
                    if (key == "$d" && body.is_string()) {
                        const auto s = body.get<std::string>();
                        if (s == "NaN") return Value(std::numeric_limits<double>::quiet_NaN());
                        if (s == "Infinity") return Value(std::numeric_limits<double>::infinity());
                        if (s == "-Infinity") return Value(-std::numeric_limits<double>::infinity());
                    }
                    // Reached by an unknown tag or a body of the wrong type, such as {"$t":"x"}.
                    // ToJson writes neither, since a user's own "$" key gets doubled.
                    Corrupt("tagged value");
                }
            }
            Map out;
            // In a larger object "$a" and "$$a" both unescape to "$a"; Set then keeps the first
            // position and the last value.
            for (auto it = j.begin(); it != j.end(); ++it)
                out.Set(UnescapeKey(it.key()), FromJson(it.value(), depth + 1));
            return Value(std::move(out));
        }
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    Corrupt("unknown JSON type");
}

}  // namespace

std::string EncodeValue(const Value& value) {
    try {
        // Strings are checked only here: dump throws on text that is not valid UTF-8.
        return ToJson(value).dump();
    } catch (const nlohmann::json::exception& e) {
        throw DocumentError(CloudErrorCode::InvalidArgument,
                            std::string("Value cannot be stored: ") + e.what());
    }
}

Value DecodeValue(std::string_view text) {
    Json j;
    try {
        // The whole text must be one JSON value, so empty text or trailing characters count as
        // corrupt.
        j = Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        Corrupt(e.what());
    }
    return FromJson(j);
}

std::string EncodeMap(const Map& map) {
    return EncodeValue(Value(map));
}

Map DecodeMap(std::string_view text) {
    Value v = DecodeValue(text);
    // Valid JSON may still hold a list, a number or a tagged value at the top; without this check
    // AsMap would throw std::bad_variant_access instead of a DocumentError.
    if (!v.IsMap()) Corrupt("expected a map");
    return std::move(v.AsMap());
}

}  // namespace platform::cloud

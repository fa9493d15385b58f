/*
 * Splits and checks document and field paths, applies a write to a document value, and decides
 * whether a write may be stored. ValidateWrite is the gate: it checks the path, then the field
 * names and values, then the encoded size, and SetField relies on the field paths of an update
 * having passed it. The functions keep no state and report failure through what they return: an
 * empty optional, a null pointer or a message. ApplyWrite carries server-timestamp markers along
 * unchanged; ReplaceServerTimestamps swaps them for a value.
 */
#include "platform/cloud/document_data.h"

#include "platform/cloud/value_codec.h"

namespace platform::cloud {
namespace {

constexpr std::size_t MaxSegmentBytes = 1500;
constexpr int MaxDepth = 20;
constexpr std::size_t MaxDocumentBytes = 1 << 20;

bool IsValidSegment(std::string_view s) {
    return !s.empty() && s.size() <= MaxSegmentBytes && s != "." && s != ".." &&
           s.find('/') == std::string_view::npos && IsValidUtf8(s);
}

// The result has at least one part: "" gives one empty part and "a..b" gives "a", "" and "b", so
// SetField may call back() on it. The parts are views into the argument and last only as long as
// its text.
std::vector<std::string_view> SplitFieldPath(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const auto dot = path.find('.', start);
        out.push_back(
            path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return out;
}

void MergeInto(Map& target, const Map& source) {
    for (const auto& [key, value] : source) {
        Value* existing = target.Find(key);
        // Two maps are merged key by key, but an empty source map replaces the old one: into
        // {a:{x:1}}, {a:{y:2}} gives {a:{x:1,y:2}}, while {a:{}} gives {a:{}}.
        if (existing && existing->IsMap() && value.IsMap() && !value.AsMap().empty())
            MergeInto(existing->AsMap(), value.AsMap());
        else
            target.Set(key, value);
    }
}

// Arrays are not entered, because CheckValue refuses a marker inside one.
void ReplaceIn(Value& v, const Value& replacement) {
    if (v.IsServerTimestamp())
        v = replacement;
    else if (v.IsMap())
        ReplaceServerTimestamps(v.AsMap(), replacement);
}

std::optional<std::string> CheckValue(const Value& v, int depth, bool inArray) {
    if (depth > MaxDepth) return "Document data is nested too deeply.";
    switch (v.Type()) {
        case ValueType::String:
            if (!IsValidUtf8(v.AsString())) return "Text values must be valid UTF-8.";
            return std::nullopt;
        case ValueType::ServerTimestamp:
            if (inArray) return "A server timestamp cannot be placed in an array.";
            return std::nullopt;
        case ValueType::Map:
            for (const auto& [k, item] : v.AsMap()) {
                if (k.empty() || !IsValidUtf8(k)) return "Field names must be non-empty UTF-8.";
                // Once inside an array, inArray stays true through nested maps, so a timestamp in
                // a map in an array is refused too.
                if (auto e = CheckValue(item, depth + 1, inArray)) return e;
            }
            return std::nullopt;
        case ValueType::Array:
            for (const auto& item : v.AsArray())
                if (auto e = CheckValue(item, depth + 1, true)) return e;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<std::string>> SplitPath(std::string_view path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        const auto seg =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // A leading, trailing or doubled slash yields an empty segment and is refused here: "a/b/"
        // is no path at all, not another spelling of "a/b".
        if (!IsValidSegment(seg)) return std::nullopt;
        out.emplace_back(seg);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

bool IsDocumentPath(std::string_view path) {
    const auto segs = SplitPath(path);
    return segs && segs->size() % 2 == 0;
}

bool IsCollectionPath(std::string_view path) {
    const auto segs = SplitPath(path);
    return segs && segs->size() % 2 == 1;
}

std::string ParentPath(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string LastSegment(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsValidFieldPath(std::string_view fieldPath) {
    if (fieldPath.empty() || !IsValidUtf8(fieldPath)) return false;
    for (auto part : SplitFieldPath(fieldPath))
        if (part.empty()) return false;
    return true;
}

const Value* GetField(const Map& document, std::string_view fieldPath) {
    const Map* map = &document;
    const auto parts = SplitFieldPath(fieldPath);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Value* v = map->Find(parts[i]);
        if (!v) return nullptr;
        // Only the last part may name a non-map. The pointer leads into the document itself, so it
        // must not outlive the document.
        if (i + 1 == parts.size()) return v;
        if (!v->IsMap()) return nullptr;
        map = &v->AsMap();
    }
    return nullptr;
}

void SetField(Map& document, std::string_view fieldPath, Value value) {
    Map* map = &document;
    const auto parts = SplitFieldPath(fieldPath);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        Value& next = (*map)[parts[i]];
        // Setting "a.b" in {a:5} drops the 5 and leaves {a:{b:value}}.
        if (!next.IsMap()) next = Value(Map{});
        map = &next.AsMap();
    }
    map->Set(parts.back(), std::move(value));
}

std::optional<Map> ApplyWrite(const std::optional<Map>& document, const Write& write) {
    switch (write.Kind) {
        case WriteKind::Set:
            return write.Data;
        case WriteKind::Merge: {
            Map out = document.value_or(Map{});
            MergeInto(out, write.Data);
            return out;
        }
        case WriteKind::Update: {
            // A merge starts from an empty map when there is no document; an update must not
            // create one.
            if (!document) return std::nullopt;
            Map out = *document;
            for (const auto& [path, value] : write.Data) SetField(out, path, value);
            return out;
        }
        case WriteKind::Delete:
            return std::nullopt;
    }
    return std::nullopt;
}

void ReplaceServerTimestamps(Map& data, const Value& replacement) {
    for (auto& [key, value] : data) ReplaceIn(value, replacement);
}

bool HasServerTimestamps(const Map& data) {
    for (const auto& [key, value] : data) {
        if (value.IsServerTimestamp()) return true;
        if (value.IsMap() && HasServerTimestamps(value.AsMap())) return true;
    }
    return false;
}

std::optional<std::string> ValidateWrite(const Write& write) {
    if (!IsDocumentPath(write.Path)) return "Invalid document path: the path must name a document.";
    if (write.Kind == WriteKind::Delete) return std::nullopt;
    if (write.Kind == WriteKind::Update) {
        if (write.Data.empty()) return "An update must name at least one field.";
        for (const auto& [path, value] : write.Data) {
            if (!IsValidFieldPath(path)) return "Invalid field path in an update.";
            // Depth starts at 1 here, while the other kinds wrap the whole map at depth 0, so a
            // top-level value has depth 1 either way.
            if (auto e = CheckValue(value, 1, false)) return e;
        }
    } else if (auto e = CheckValue(Value(write.Data), 0, false)) {
        return e;
    }
    // The limit, 1 << 20 = 1048576 bytes, applies to the encoded data of this write, not to the
    // document that a merge or update produces.
    if (EncodeMap(write.Data).size() > MaxDocumentBytes) return "Document data is too large.";
    return std::nullopt;
}

}  // namespace platform::cloud

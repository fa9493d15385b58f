#pragma once
// Document paths, dotted field paths and the four writes (set, merge, update by field paths, delete) as
// plain functions on values, shared by the server and the clients' local view so both apply a write
// alike.
//
// Paths: "collection/doc/sub/doc"; a document path has an even number of segments, a collection path an
// odd one. A segment is non-empty UTF-8 without "/", not "." or "..", at most 1500 bytes. Field paths are
// dotted ("settings.sound.volume"); each name non-empty.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/value.h"

namespace platform::cloud {

/// The segments of a path, or none when a segment is invalid.
std::optional<std::vector<std::string>> SplitPath(std::string_view path);
bool IsDocumentPath(std::string_view path);
bool IsCollectionPath(std::string_view path);
/// "a/b/c/d" -> "a/b/c" (the collection of a document, or the document of a sub-collection).
std::string ParentPath(std::string_view path);
/// "a/b/c/d" -> "d".
std::string LastSegment(std::string_view path);

bool IsValidFieldPath(std::string_view fieldPath);
/// The value at a dotted field path of a document, or none.
const Value* GetField(const Map& document, std::string_view fieldPath);
/// Sets the value at a dotted field path, creating intermediate maps (a non-map on the way is replaced).
void SetField(Map& document, std::string_view fieldPath, Value value);

enum class WriteKind { Set, Merge, Update, Delete };

/// One write to one document. For Update, the keys of `Data` are dotted field paths.
struct Write {
    WriteKind Kind = WriteKind::Set;
    std::string Path;
    Map Data;
};

/// The document after the write (none: missing). An update of a missing document leaves it missing;
/// the server turns that into a not-found failure.
std::optional<Map> ApplyWrite(const std::optional<Map>& document, const Write& write);

/// Replaces every server-timestamp marker in the data by `replacement` (recursively through maps).
void ReplaceServerTimestamps(Map& data, const Value& replacement);
/// True when the data holds a server-timestamp marker.
bool HasServerTimestamps(const Map& data);

/// Why a write cannot be stored (bad path, field path, text or shape), or none when it is valid.
std::optional<std::string> ValidateWrite(const Write& write);

}  // namespace platform::cloud

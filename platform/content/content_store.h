#pragma once
// The content store: the remote side of content delivery, a folder of labels. A label is a folder with
// its file manifest, content.json (every file's path, size and SHA-256 digest), and the files under
// files/:
//   <store>/ArcticAll/content.json
//       { "label": "ArcticAll",
//         "files": [ { "path": "manifest.json", "size": 812, "sha256": "<64 hex digits>" } ] }
//   <store>/ArcticAll/files/manifest.json
// The device cache keeps the same layout in the app's data folder. Labels and paths come from outside the
// app, so both are checked before they name anything on disk: a label is letters, digits, '_' and '-';
// a path is '/'-separated parts of letters, digits, '_', '-' and '.', none of them "." or "..".

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/error.h"

namespace platform::content {

enum class ContentErrorReason {
    /// The store cannot be reached (no network, or no store where the settings point).
    Unreachable,
    /// The store holds no such label.
    UnknownLabel,
    /// A manifest that does not parse, or a file whose size or digest differs from its manifest.
    Corrupt,
    /// A transfer that broke off part-way.
    Interrupted,
};

/// A failure of content delivery; the reason tells an unreachable store from bad content.
class ContentError : public core::Exception {
public:
    ContentError(ContentErrorReason reason, std::string message)
        : core::Exception(std::move(message), nullptr, "ContentException"), reason(reason) {}
    ContentErrorReason Reason() const { return reason; }

private:
    ContentErrorReason reason;
};

/// The reason of a content failure; none for any other failure.
std::optional<ContentErrorReason> ReasonOf(const std::exception_ptr& failure);

struct ContentFile {
    std::string Path;
    std::int64_t Size = 0;
    std::string Sha256;
    friend bool operator==(const ContentFile&, const ContentFile&) = default;
};

/// A label's file manifest.
struct LabelManifest {
    std::string Label;
    std::vector<ContentFile> Files;

    std::int64_t TotalBytes() const;
    const ContentFile* Find(std::string_view path) const;
    std::string ToJson() const;

    /// Throws ContentError (Corrupt) for anything but a well-formed manifest of valid, distinct paths.
    static LabelManifest Parse(std::string_view json);
    /// Parse of a file; a file that cannot be read throws ContentError (Corrupt) as well.
    static LabelManifest Load(const std::filesystem::path& file);
    friend bool operator==(const LabelManifest&, const LabelManifest&) = default;
};

bool IsValidLabel(std::string_view label);
bool IsValidContentPath(std::string_view path);

/// Names of the files in a label folder.
inline constexpr std::string_view LabelManifestFile = "content.json";
inline constexpr std::string_view LabelFilesFolder = "files";

/// Writes one label into a store folder (its files, then its manifest) and returns the manifest. For
/// tests and tools; the shipped store is built from assets/ by scripts/build-content-store.
LabelManifest WriteStoreLabel(const std::filesystem::path& storeRoot, std::string_view label,
                              const std::vector<std::pair<std::string, std::string>>& files);

/// Writes text to a file through a temporary beside it, so a reader sees the old file or the new one.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view text);

}  // namespace platform::content

#include "tests/support/source_file.h"

#include <system_error>

namespace testing_support {

std::filesystem::path SourceFile(std::string_view file, const std::filesystem::path& from) {
    const std::filesystem::path path(file);
    if (path.is_absolute()) return path;
    std::error_code error;
    for (std::filesystem::path folder = from;; folder = folder.parent_path()) {
        // Not normalised: ".." must climb the folders the file system climbs, symbolic links included.
        const std::filesystem::path candidate = folder / path;
        if (std::filesystem::exists(candidate, error)) return candidate;
        if (folder == folder.parent_path() || folder.empty()) return path;
    }
}

}  // namespace testing_support

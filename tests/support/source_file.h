#pragma once
// Test-only: a file of the repository named by a test's __FILE__. A compiler cache that shares builds
// between folders compiles with paths relative to the build folder, and a test runs in a folder under
// it; such a relative path is tried against the working directory and each folder above it, the first
// that names an existing file wins. An absolute path, or one found nowhere, comes back as it is (its use
// then fails naming it).

#include <filesystem>
#include <string_view>

namespace testing_support {

std::filesystem::path SourceFile(std::string_view file,
                                 const std::filesystem::path& from = std::filesystem::current_path());

}  // namespace testing_support

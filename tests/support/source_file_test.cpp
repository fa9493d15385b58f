#include "tests/support/source_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

TEST(SourceFile, ARelativePathIsFoundFromTheWorkingFolderOrAFolderAboveIt) {
    // A repository with a build folder: the compiler ran in build/default, the test runs in a folder of it.
    const fs::path root = fs::temp_directory_path() / ("ostrevan-source-file-" + std::to_string(::getpid()));
    fs::create_directories(root / "build" / "default" / "scenes");
    fs::create_directories(root / "backend");
    std::ofstream(root / "backend" / "fixture.h") << "//";
    const fs::path running = root / "build" / "default" / "scenes";

    const fs::path found = SourceFile("../../backend/fixture.h", running);
    EXPECT_TRUE(fs::equivalent(found, root / "backend" / "fixture.h")) << found;
    EXPECT_TRUE(fs::equivalent(SourceFile("backend/fixture.h", running), root / "backend" / "fixture.h"));
    EXPECT_EQ(SourceFile("../../backend/missing.h", running), fs::path("../../backend/missing.h"));
    EXPECT_EQ(SourceFile((root / "elsewhere.h").string(), running), root / "elsewhere.h");
    fs::remove_all(root);
}

}  // namespace
}  // namespace testing_support

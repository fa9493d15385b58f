#pragma once
// Command-line options of the desktop game.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Ostrevan::App {

struct Options {
    bool Headless = false;
    /// Headless runs stop after this many milliseconds of game time.
    std::int64_t RunMs = 0;
    std::filesystem::path DataDir;
    std::filesystem::path CloudDir;
    std::filesystem::path ContentStore;
    /// Headless runs play this script instead of running for RunMs.
    std::filesystem::path Script;
    bool Help = false;
};

/// Parses the arguments; throws std::invalid_argument with a readable message on a bad one.
Options ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace Ostrevan::App

#pragma once
// Command-line options of the desktop game.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Ostrevan::App {

struct ScreenSize {
    int Width = 0;
    int Height = 0;
};

struct Options {
    /// Without it the game opens a window on the real clock.
    bool Headless = false;
    /// The window's size (or the headless screen's); none: the window's default, the device's screen.
    std::optional<ScreenSize> Size;
    /// The window closes once it has presented its first frame (for timing the start).
    bool ExitAfterFirstFrame = false;
    /// Runs stop after this many milliseconds of game time (0: a headless run stops at once, a window
    /// runs until closed).
    std::int64_t RunMs = 0;
    std::filesystem::path DataDir;
    std::filesystem::path CloudDir;
    std::filesystem::path ContentStore;
    /// Runs play this script instead of running for RunMs.
    std::filesystem::path Script;
    bool Help = false;
};

/// Parses the arguments; throws std::invalid_argument with a readable message on a bad one.
Options ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace Ostrevan::App

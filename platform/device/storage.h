#pragma once
// The app's private data folder. The app chooses it (a setting); tests get a fresh temporary folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::device {

class Storage {
public:
    /// The folder the app may keep its files in; created owner-only (0700) on first use.
    const std::filesystem::path& DataFolder();
    void SetDataFolder(std::filesystem::path folder);
    /// The default folder: $XDG_DATA_HOME/ostrevan, else ~/.local/share/ostrevan.
    static std::filesystem::path DefaultDataFolder();

    /// Joins path parts as the platform's path combine does.
    static std::string Join(std::string_view a, std::string_view b);
    /// The full path of a file in the data folder; the name must be a plain file name (no folder part,
    /// no ".."), so outside input can never reach beyond the folder.
    std::filesystem::path FileInDataFolder(std::string_view fileName);

private:
    std::filesystem::path folder;
};

}  // namespace platform::device

#include "platform/device/storage.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/core/error.h"

namespace platform::device {

const std::filesystem::path& Storage::DataFolder() {
    if (folder.empty()) folder = DefaultDataFolder();
    std::filesystem::create_directories(folder);
    return folder;
}

void Storage::SetDataFolder(std::filesystem::path f) {
    folder = std::move(f);
}

std::filesystem::path Storage::DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "ostrevan";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ostrevan";
    return std::filesystem::temp_directory_path() / "ostrevan";
}

std::string Storage::Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    if (b.front() == '/') return std::string(b);
    std::string out(a);
    if (out.back() != '/') out.push_back('/');
    out.append(b);
    return out;
}

std::filesystem::path Storage::FileInDataFolder(std::string_view fileName) {
    const std::filesystem::path name(fileName);
    if (fileName.empty() || name.has_parent_path() || name.is_absolute() || fileName == "." ||
        fileName == "..")
        throw core::Exception("not a plain file name: " + std::string(fileName), nullptr,
                              "ArgumentException");
    return DataFolder() / name;
}

}  // namespace platform::device

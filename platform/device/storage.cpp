/*
 * Finds, creates and hands out the app's data folder, and builds paths in it from plain file
 * names. The folder is settled on first use, from SetDataFolder or else from the environment, and
 * then kept in the object.
 */
#include "platform/device/storage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/error.h"

namespace platform::device {

const std::filesystem::path& Storage::DataFolder() {
    if (folder.empty()) folder = DefaultDataFolder();
    // The folder itself is the app's alone (its parents are shared folders such as ~/.local/share).
    if (!std::filesystem::exists(folder)) {
        // Missing parents get the usual permissions; only the last folder gets 0700.
        const auto parent = folder.parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
        // mkdir's mode is reduced by the umask, so chmod sets it exactly. EEXIST means the folder
        // appeared after the check above, which is accepted.
        if (::mkdir(folder.c_str(), 0700) == 0)
            ::chmod(folder.c_str(), 0700);  // whatever the umask
        else if (errno != EEXIST)
            throw std::filesystem::filesystem_error("cannot create the data folder", folder,
                                                    std::error_code(errno, std::generic_category()));
    }
    return folder;
}

void Storage::SetDataFolder(std::filesystem::path f) {
    folder = std::move(f);
}

std::filesystem::path Storage::DefaultDataFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "ostrevan";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ostrevan";
    return std::filesystem::temp_directory_path() / "ostrevan";
}

std::string Storage::Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    // An absolute second part replaces the first: "/data" and "/etc" give "/etc".
    if (b.front() == '/') return std::string(b);
    std::string out(a);
    if (out.back() != '/') out.push_back('/');
    out.append(b);
    return out;
}

std::filesystem::path Storage::FileInDataFolder(std::string_view fileName) {
    const std::filesystem::path name(fileName);
    // "a/b.bin" and "../cubs.bin" have a parent path; "." and ".." have none, so they are compared
    // by name.
    if (fileName.empty() || name.has_parent_path() || name.is_absolute() || fileName == "." ||
        fileName == "..")
        throw core::Exception("not a plain file name: " + std::string(fileName), nullptr,
                              "ArgumentException");
    return DataFolder() / name;
}

}  // namespace platform::device

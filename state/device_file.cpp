/*
 * Saves, loads and deletes files through POSIX and filesystem calls, reporting their failures as
 * IOException. A save runs in a fixed order: create a temporary file, write it in chunks, sync and
 * close it, rename it over the target, sync the folder. Each SaveStep asks Inject whether the test
 * hook wants it to fail and is logged by Completed once done; both use the DeviceFileFaults of the
 * current run context. A load checks and reads the file through one descriptor.
 */
#include "state/device_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/device/device.h"

namespace Ostrevan {
namespace {

// The error number is passed in rather than read from errno here, so a caller can keep it across
// clean-up calls, as the failed rename does.
std::string Describe(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

/// Closes a descriptor on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd; }
    // Ownership passes to the caller and -1 stays behind, which the destructor skips.
    int Release() { return std::exchange(fd, -1); }

private:
    int fd;
};

bool Inject(SaveStep step, int writeIndex = 0) {
    const auto& faults = DeviceFiles::Faults();
    // An empty FailAt equals no step, so nothing fails by default. The write index counts for
    // Write alone.
    return faults.FailAt == step && (step != SaveStep::Write || faults.FailWriteIndex == writeIndex);
}

void Completed(SaveStep step) {
    DeviceFiles::Faults().Completed.push_back(step);
}

/// fsync, recorded as the step it completes (so the record is only ever made by the sync itself).
bool Sync(int fd, SaveStep step) {
    // The hook is asked before fsync, so a step made to fail is neither synced nor recorded. A
    // folder that could not be opened arrives here as -1 and fails the same way.
    if (Inject(step) || fd < 0 || ::fsync(fd) != 0) return false;
    Completed(step);
    return true;
}

}  // namespace

std::filesystem::path DeviceFiles::PathOf(std::string_view fileName) {
    return platform::device::Device::Current().Files.FileInDataFolder(fileName);
}

void DeviceFiles::SaveBytes(std::string_view fileName, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path target = PathOf(fileName);
    const std::filesystem::path folder = target.parent_path();
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // A chunk of zero bytes would never advance the write loop, hence at least 1.
    const std::size_t chunk = std::max<std::size_t>(1, Faults().ChunkSize);

    if (Inject(SaveStep::Open)) throw IOException("Cannot create a temporary file in " + folder.string());
    // mkstemp writes the name it chose back into pattern, so temp can be taken only after this
    // call. The file sits in the target's own folder because rename cannot cross file systems.
    Descriptor file(::mkstemp(pattern.data()));
    if (file.Get() < 0) throw IOException(Describe("Cannot create a temporary file in", folder, errno));
    const std::filesystem::path temp = pattern;
    Completed(SaveStep::Open);
    // From here on, any failure removes the temporary file; the old file is untouched until the rename.
    auto fail = [&](const std::string& message) {
        ::close(file.Release());
        // With an error code, a failed removal cannot throw in place of the IOException below.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw IOException(message);
    };
    int writeIndex = 0;
    // In chunks of 65536, 150000 bytes go out as 65536, 65536 and 18928, with write indexes 0, 1
    // and 2. A short write moves done only by what was taken, and an interrupted one is retried
    // under the same index. Empty input makes no write and records no Write step.
    for (std::size_t done = 0; done < bytes.size();) {
        if (Inject(SaveStep::Write, writeIndex)) fail("Cannot write " + temp.string());
        const std::size_t n = std::min(chunk, bytes.size() - done);
        const ssize_t written = ::write(file.Get(), bytes.data() + done, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(Describe("Cannot write", temp, errno));
        }
        done += static_cast<std::size_t>(written);
        ++writeIndex;
        Completed(SaveStep::Write);
    }
    if (!Sync(file.Get(), SaveStep::Flush)) fail("Cannot flush " + temp.string());
    // Released before the result is known, so the destructor does not close the same number again
    // when close reports an error.
    if (::close(file.Release()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw IOException("Cannot close " + temp.string());
    }
    if (Inject(SaveStep::Rename) || ::rename(temp.c_str(), target.c_str()) != 0) {
        // Kept at once, since removing the temporary file may change errno.
        const int error = errno;
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw IOException(Describe("Cannot replace", target, error));
    }
    Completed(SaveStep::Rename);
    // The new file is in place; flushing the folder makes the rename itself survive a power loss.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
    // This failure is thrown with the new file already under the target name; no temporary file is
    // left to remove.
    if (!Sync(dir.Get(), SaveStep::FlushFolder))
        throw IOException("Cannot flush the folder " + folder.string());
}

std::optional<std::vector<std::uint8_t>> DeviceFiles::LoadBytes(const std::filesystem::path& path,
                                                                std::size_t limit, std::string_view what) {
    // Without blocking: opening a FIFO for reading would otherwise wait for a writer.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw IOException(Describe("Cannot open", path, errno));
    }
    struct stat st {};
    // Asking the open descriptor, not the path, ensures that the file checked is the file read,
    // even if the path is replaced in between.
    if (::fstat(file.Get(), &st) != 0) throw IOException(Describe("Cannot read", path, errno));
    if (!S_ISREG(st.st_mode)) throw IOException(path.string() + " is not a regular file");
    auto tooLarge = [&] {
        return IOException(
            fmt::format("{} is larger than the {} MiB {} may be", path.string(), limit >> 20, what));
    };
    // Tested before the allocation below, whose length comes from st_size.
    if (static_cast<std::uint64_t>(st.st_size) > limit) throw tooLarge();
    // Read to the limit and one byte past it, so a file that grows meanwhile is refused too.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    while (true) {
        // A 10-byte file gets an 11-byte buffer: the first read fills 10, the next finds the end
        // in the spare byte, and nothing is resized. Only a file that grew fills the buffer. It
        // then doubles, up to limit + 1 bytes, and filling that proves the file too large.
        if (done == bytes.size()) {
            if (bytes.size() > limit) throw tooLarge();
            bytes.resize(std::min(limit + 1, bytes.size() * 2));
        }
        const ssize_t n = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOException(Describe("Cannot read", path, errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

void DeviceFiles::RemoveStaleTemporaries(std::initializer_list<std::string_view> fileNames) {
    // A running save's temporary file has the same form of name, so this must not run while one of
    // these files is being saved.
    const std::filesystem::path folder = platform::device::Device::Current().Files.DataFolder();
    // mkstemp's six characters.
    auto isSuffix = [](std::string_view s) {
        return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) {
                   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
               });
    };
    std::error_code ec;
    // Matches are collected first and removed after the loop, so the folder does not change under
    // its iterator.
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        for (std::string_view file : fileNames) {
            const std::string prefix = "." + std::string(file) + ".";
            // For "cubs.bin" the prefix ".cubs.bin." has 10 characters, so ".cubs.bin.a1B2c3" fits
            // with 16. is_regular_file follows links, so a symbolic link needs its own test to be
            // spared.
            if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
                isSuffix(std::string_view(name).substr(prefix.size())) && entry.is_regular_file(ec) &&
                !entry.is_symlink(ec))
                stale.push_back(entry.path());
        }
    }
    for (const auto& path : stale) std::filesystem::remove(path, ec);
}

void DeviceFiles::Delete(std::string_view fileName) {
    std::error_code ec;
    // remove sets no error for a missing file, so ec stands for a real failure.
    std::filesystem::remove(DeviceFiles::PathOf(fileName), ec);
    if (ec) throw IOException("Cannot delete " + std::string(fileName) + ": " + ec.message());
}

}  // namespace Ostrevan

#pragma once
// The device files: one serialized object graph (MS-NRBF) per file in the app's private data folder.
//
// Saving is durable and atomic: the graph goes to a temporary file in the same folder (".{name}.XXXXXX"),
// which is flushed to disk, renamed over the old file, and the folder is flushed; a failure or a crash at
// any point leaves the old file or the new one whole, never a truncated one (a crash may leave the
// temporary file, which the app removes at its next start). Loading is strict: only a regular file of at
// most MaxFileBytes is read (anything else is refused without blocking or reading it), and the codec
// refuses anything but a graph of the expected classes. A stored class T names its schema with a static
// `DeviceSchema()`.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/nrbf/schema.h"

namespace Ostrevan {

/// The library record of the app's classes in both device files; files written with another name no
/// longer load.
inline constexpr const char* AppLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// A storage failure of a device file.
class IOException : public platform::core::Exception {
public:
    explicit IOException(std::string message, std::exception_ptr inner = nullptr)
        : platform::core::Exception(std::move(message), std::move(inner), "IOException") {}
};

/// The steps of a save, for fault injection in tests.
enum class SaveStep { Open, Write, Flush, Rename, FlushFolder };

/// Test hook: fails a save at one step (for Write, at the write with that index, counted from 0).
struct DeviceFileFaults {
    std::optional<SaveStep> FailAt;
    int FailWriteIndex = 0;
    /// Bytes per write call of a save.
    std::size_t ChunkSize = 64 * 1024;
    /// Every step the saves of this run have completed, in order: a Flush is recorded as the file's
    /// sync returns, a FlushFolder as the folder's does.
    std::vector<SaveStep> Completed;
};

class DeviceFiles {
public:
    /// Far above any real device file; a larger one is refused before it is read.
    static constexpr std::size_t MaxFileBytes = 16u << 20;

    /// Writes the bytes durably as the file `fileName` in the data folder (see the file comment).
    static void SaveBytes(std::string_view fileName, std::span<const std::uint8_t> bytes);
    /// The bytes of the file at `path`; none when no file exists there. Throws IOException for a path
    /// that is no regular file (a FIFO, a device, a folder) and for a file above `limit` bytes (`what`
    /// names the kind of file in that message).
    static std::optional<std::vector<std::uint8_t>> LoadBytes(const std::filesystem::path& path,
                                                              std::size_t limit = MaxFileBytes,
                                                              std::string_view what = "a device file");
    /// Removes what interrupted saves of these files left in the data folder: the regular files named
    /// exactly as a save names its temporary file. Failures are ignored.
    static void RemoveStaleTemporaries(std::initializer_list<std::string_view> fileNames);
    /// The full path of a file in the data folder.
    static std::filesystem::path PathOf(std::string_view fileName);
    /// Deletes the file; a missing file is no error.
    static void Delete(std::string_view fileName);
    static DeviceFileFaults& Faults() {
        return platform::core::RunContext::Current().Get<DeviceFileFaults>();
    }
};

}  // namespace Ostrevan

#pragma once
// Shared helpers of the game: the device-file operations, the watcher for background writes and the
// globe's screen-shape scale.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/run_context.h"
#include "platform/core/task.h"
#include "platform/core/task_helpers.h"
#include "state/device_file.h"

namespace Ostrevan {

class Utils {
public:
    /// Creates or replaces the file with the whole graph of `obj` (a class with a static `DeviceSchema()`),
    /// durably; any failure reaches the caller, and the previous file stays whole.
    template <class T>
    static void SaveFile(const T& obj, std::string_view fileName) {
        DeviceFiles::SaveBytes(fileName, T::DeviceSchema().Write(obj));
    }
    /// Nothing when no file exists at `path`; otherwise the graph's root; any failure reaches the caller.
    template <class T>
    static std::optional<T> LoadFile(const std::filesystem::path& path) {
        auto bytes = DeviceFiles::LoadBytes(path);
        if (!bytes) return std::nullopt;
        return T::DeviceSchema().template Read<T>(*bytes);
    }
    /// LoadFile of the file in the data folder; a failure goes to the engine's exception report and gives
    /// nothing.
    template <class T>
    static std::optional<T> TryLoadFile(std::string_view fileName) {
        try {
            return LoadFile<T>(DeviceFiles::PathOf(fileName));
        } catch (...) {
            platform::core::RunContext::Current().Exceptions().Report(std::current_exception());
            return std::nullopt;
        }
    }
    /// Deletes the file in the data folder; a missing file is no error.
    static void DeleteFile(std::string_view fileName) { DeviceFiles::Delete(fileName); }

    /// Watches a task nobody awaits; when it fails or is cancelled, logs "{fn}(): {full error text}"
    /// with Log.Error. Never rethrows.
    template <class T>
    static void CheckTaskForErrors(const platform::core::Task<T>& task, std::string fn) {
        if (!task.IsValid()) return;
        platform::core::Forget(
            platform::core::ContinueWith(task, [fn = std::move(fn)](const platform::core::Task<T>& finished) {
                ReportIfFailed(finished.Status(), finished.Exception(), fn);
            }));
    }

    /// Scale factor of the globe for the screen's shape: 1.6857142 - 0.38571423 * (w / h) in single
    /// precision, clamped to `max` when `max` > 0.
    static float GetScale(float max);

private:
    static void ReportIfFailed(platform::core::TaskStatus status, const std::exception_ptr& error,
                               const std::string& fn);
};

}  // namespace Ostrevan

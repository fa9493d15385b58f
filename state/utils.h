#pragma once
// Shared helpers of the game: the watcher for background writes and the globe's screen-shape scale.
// The device-file members (save, load, delete) live beside the settings file.

#include <string>

#include "platform/core/task.h"

namespace Ostrevan {

class Utils {
public:
    /// Watches a task nobody awaits; when it fails or is cancelled, logs "{fn}(): {full error text}"
    /// with Log.Error. Never rethrows.
    template <class T>
    static void CheckTaskForErrors(const platform::core::Task<T>& task, std::string fn) {
        if (!task.IsValid()) return;
        std::weak_ptr<platform::core::detail::TaskState<T>> weak = task.StatePtr();
        task.OnCompleted([weak, fn = std::move(fn)] {
            if (auto s = weak.lock()) ReportIfFailed(s->Status(), s->Error(), fn);
        });
    }

    /// Scale factor of the globe for the screen's shape: 1.6857142 - 0.38571423 * (w / h) in single
    /// precision, clamped to `max` when `max` > 0.
    static float GetScale(float max);

private:
    static void ReportIfFailed(platform::core::TaskStatus status, const std::exception_ptr& error,
                               const std::string& fn);
};

}  // namespace Ostrevan

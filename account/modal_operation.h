#pragma once
// ModalOperation: the account operation of an account modal, as the grown-up sees it: a progress
// message and a confirmation sound, an optional pause, the operation, then its success message for
// 1000 ms. A failure is logged as "{LogName}(): {error}" and shown as an error (the thrown message, or a
// fixed text), and the run reports false so the modal stays open for another try.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/task.h"
#include "platform/scene/handle.h"
#include "shell/status.h"

namespace Ostrevan::Account {

struct ModalOperation {
    static constexpr std::int64_t SuccessMs = 1000;

    std::string Progress;
    std::string Success;
    std::string LogName;
    /// Shown for any failure instead of the thrown message.
    std::optional<std::string> FailureText;
    std::int64_t PauseMs = 0;

    /// True once the success has been shown for its time; false after a failure (cancelled when the
    /// wait is).
    static platform::core::Task<bool> Run(ModalOperation steps, std::function<platform::core::Task<>()> start,
                                          platform::scene::Handle<Status> status);
};

}  // namespace Ostrevan::Account

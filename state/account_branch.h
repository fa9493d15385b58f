#pragma once
// AccountBranch: how a model operation goes by the account state (`Auth::Status()`). Signed in
// (`Authed`) it writes to the cloud and lets the listener refresh the model; signed out (`UnAuthed`) it
// changes the model and saves the device file; while `Pending` it writes the error
// "{operation}() called when AuthStatus.Pending" and changes nothing.
//
// `keepAlive` holds the object the operation belongs to until the branch has ended, so a cub dropped from
// its list (or its store) while its cloud write is outstanding is not freed under the write. Static
// services pass none. An operation with a result keeps it in a box the two branches share (a
// `std::shared_ptr` captured by both), which stays empty while pending.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/task.h"

namespace Ostrevan {

class AccountBranch {
public:
    /// Writes the pending error for `operation` when the account state is `Pending`; true then.
    static bool LogIfPending(std::string_view operation);

    /// Runs `authed` (awaited) or `unAuthed` by the account state, or writes the pending error.
    static platform::core::Task<> Run(std::string operation, std::shared_ptr<const void> keepAlive,
                                      std::function<platform::core::Task<>()> authed,
                                      std::function<void()> unAuthed);
};

}  // namespace Ostrevan

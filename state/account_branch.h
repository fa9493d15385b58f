#pragma once
// AccountBranch: how a model operation goes by the account state (`Auth::Status()`). Signed in
// (`Authed`) it writes to the cloud and lets the listener refresh the model; signed out (`UnAuthed`) it
// changes the model and saves the device file; while `Pending` it writes the error
// "{operation}() called when AuthStatus.Pending" and changes nothing (the result is a default value).
//
// `keepAlive` holds the object the operation belongs to until the branch has ended, so a cub dropped from
// its list (or its store) while its cloud write is outstanding is not freed under the write. Static
// services pass none.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "backend/auth.h"
#include "platform/core/task.h"

namespace Ostrevan {

class AccountBranch {
public:
    /// One branch; the result type is named at the call (`Run<T>`), never deduced from a lambda.
    template <class R>
    using Branch = std::type_identity_t<std::function<R()>>;

    /// Writes the pending error for `operation` when the account state is `Pending`; true then.
    static bool LogIfPending(std::string_view operation);
    /// Writes the pending error for `operation`.
    static void LogPending(std::string_view operation);

    /// Runs `authed` (awaited) or `unAuthed` by the account state, or logs the pending error.
    template <class T = void>
    static platform::core::Task<T> Run(std::string operation, std::shared_ptr<const void> keepAlive,
                                       Branch<platform::core::Task<T>> authed, Branch<T> unAuthed);
};

template <class T>
platform::core::Task<T> AccountBranch::Run(std::string operation,
                                           [[maybe_unused]] std::shared_ptr<const void> keepAlive,
                                           Branch<platform::core::Task<T>> authed, Branch<T> unAuthed) {
    switch (Auth::Status()) {
        case AuthStatus::Authed:
            if constexpr (std::is_void_v<T>) {
                co_await authed();
                co_return;
            } else {
                co_return co_await authed();
            }
        case AuthStatus::UnAuthed:
            if constexpr (std::is_void_v<T>) {
                unAuthed();
                co_return;
            } else {
                co_return unAuthed();
            }
        case AuthStatus::Pending:
            break;
    }
    LogPending(operation);
    if constexpr (!std::is_void_v<T>) co_return T{};
}

}  // namespace Ostrevan

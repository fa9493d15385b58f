/*
 * Reads the account state once per call and lets it choose between the awaited callback, the plain
 * callback and an error entry. The pending check can also be made alone, and both routes log
 * through one helper so the wording stays the same.
 */
#include "state/account_branch.h"

#include <fmt/format.h>

#include "backend/auth.h"
#include "state/log.h"

namespace Ostrevan {
namespace {

void LogPending(std::string_view operation) {
    Log::Error(fmt::format("{}() called when AuthStatus.Pending", operation));
}

}  // namespace

bool AccountBranch::LogIfPending(std::string_view operation) {
    if (Auth::Status() != AuthStatus::Pending) return false;
    LogPending(operation);
    return true;
}

platform::core::Task<> AccountBranch::Run(std::string operation,
                                          [[maybe_unused]] std::shared_ptr<const void> keepAlive,
                                          std::function<platform::core::Task<>()> authed,
                                          std::function<void()> unAuthed) {
    // The state is not read again after the await, so a change while authed() is suspended cannot
    // also run unAuthed().
    switch (Auth::Status()) {
        case AuthStatus::Authed:
            co_await authed();
            co_return;
        case AuthStatus::UnAuthed:
            unAuthed();
            co_return;
        case AuthStatus::Pending:
            break;
    }
    LogPending(operation);
}

}  // namespace Ostrevan

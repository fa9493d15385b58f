#include "state/account_branch.h"

#include <fmt/format.h>

#include "state/log.h"

namespace Ostrevan {

bool AccountBranch::LogIfPending(std::string_view operation) {
    if (Auth::Status() != AuthStatus::Pending) return false;
    LogPending(operation);
    return true;
}

void AccountBranch::LogPending(std::string_view operation) {
    Log::Error(fmt::format("{}() called when AuthStatus.Pending", operation));
}

}  // namespace Ostrevan

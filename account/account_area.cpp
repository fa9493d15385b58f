/*
 * Two stateless steps that the account screens share: a staff-only copy of the messaging token,
 * and the verification request, whose progress and result go to the status line passed in.
 */
#include "account/account_area.h"

#include <fmt/format.h>

#include <string>

#include "backend/auth.h"
#include "backend/messaging.h"
#include "platform/core/task_helpers.h"
#include "state/log.h"

namespace Ostrevan::Account {

void AccountArea::CopyTokenForStaff() {
    const std::string& domain = Auth::Settings().StaffEmailDomain;
    const std::string email = Auth::Email();
    const std::string suffix = "@" + domain;
    // The "@" stops a longer domain with the same ending from matching. The size test must come
    // first, since the unsigned subtraction would wrap for a shorter e-mail. A 6-character suffix
    // is compared with a 10-character e-mail from index 4.
    if (!domain.empty() && email.size() >= suffix.size() &&
        email.compare(email.size() - suffix.size(), suffix.size(), suffix) == 0)
        Messaging::CopyMessagingTokenToClipboard();
}

platform::core::Task<> AccountArea::SendVerifyEmail(platform::scene::Handle<Status> status) {
    if (Status* line = status.Get()) line->SetMessage("Sending verification email...");
    const auto sending = platform::core::Attempt([] { return Auth::SendVerifyEmail(); });
    const platform::core::Outcome<> sent = co_await platform::core::OutcomeOf(sending);
    // A cancel goes on to the awaiting caller, with no further message or log line.
    if (sent.Canceled()) sent.Rethrow();
    if (sent.Failed()) {
        Log::Error(fmt::format("HandleVerifyClick(): {}", sent.FullText()));
        if (Status* line = status.Get()) line->SetError(sent.Message());
    } else if (Status* line = status.Get()) {
        line->SetMessage("We've sent an email to verify your account!");
    }
}

}  // namespace Ostrevan::Account

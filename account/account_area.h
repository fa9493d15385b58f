#pragma once
// What both forms of the grown-ups account area (the portrait area and the older landscape screen) do
// alike: the staff check at each opening, and the sending of the verification e-mail.

#include "platform/core/task.h"
#include "platform/scene/handle.h"
#include "shell/status.h"

namespace Ostrevan::Account {

struct AccountArea {
    /// When the signed-in e-mail ends with "@" and the staff domain, starts copying the device's
    /// push-messaging token to the copy buffer without waiting.
    static void CopyTokenForStaff();
    /// "Sending verification email...", the request, then "We've sent an email to verify your account!";
    /// a failure is logged as "HandleVerifyClick(): {error}" and its message shown. Completes when done
    /// (cancelled only when the wait is).
    static platform::core::Task<> SendVerifyEmail(platform::scene::Handle<Status> status);
};

}  // namespace Ostrevan::Account

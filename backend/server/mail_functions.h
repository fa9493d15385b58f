#pragma once
// The account e-mails, written to the server's outbox with a single-use, expiring link:
// - `sendPasswordResetEmail` (no sign-in needed): {"email", "encodedEmail": standard base64 of the
//   e-mail's UTF-8 bytes}; mails a reset link when an account has that e-mail. It answers the same
//   whether or not one has, so the call tells nobody which addresses have accounts.
// - `sendVerifyEmail` (signed-in caller): mails a verification link unless the e-mail is verified.

#include "backend/server/backend_settings.h"
#include "platform/cloud/server.h"

namespace Ostrevan::Server {

void AddMailFunctions(platform::cloud::Server& server, const BackendSettings& settings);

}  // namespace Ostrevan::Server

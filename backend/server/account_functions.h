#pragma once
// The account side of the game's backend:
// - `setCustomClaims` (signed-in caller): gives a new account its `ccUserId` (an existing one keeps
//   its id), stamps `ccUpdated`, and merges the sign-up data into the account's user document (with
//   the account's e-mail, and `createdAt` when the document is new). The sign-up data may hold only
//   "email" (the account's own), "country", "signupRoute", "hasSendgrid" (bool), "isTeacher" (bool) and
//   "accountMode" ("Home" or "School"). Returns {"ccUpdated": the stamp}.
// - Development and staging projects refuse sign-up and sign-in outside the staff domain.
// - Deleting an account deletes its user document and its marketing contact; each cub keeps its other
//   accounts' entries, and a cub left with no account is deleted with its rewards.

#include "backend/server/backend_settings.h"
#include "platform/cloud/server.h"

namespace Ostrevan::Server {

void AddAccountFunctions(platform::cloud::Server& server, const BackendSettings& settings);

}  // namespace Ostrevan::Server

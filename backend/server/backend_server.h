#pragma once
// The game's server side, registered with the general cloud server: the access rules of `users`, `cubs`
// and their `rewards`, the callable functions (`setCustomClaims`, `setSendgridContact`,
// `unsubscribeAllEmails`, `sendPasswordResetEmail`, `sendVerifyEmail`), the rule that development and
// staging projects admit staff accounts only, and what deleting an account removes.

#include "backend/server/backend_settings.h"
#include "platform/cloud/server.h"

namespace Ostrevan::Server {

/// Registers everything with the server (call once, before clients connect).
void Install(platform::cloud::Server& server, BackendSettings settings);

}  // namespace Ostrevan::Server

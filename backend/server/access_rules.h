#pragma once
// Who may read and write the game's documents. Every access needs a signed-in caller whose token carries
// the account id claim `ccUserId`:
// - `users/<id>`: read, create and update for the account whose `ccUserId` is `<id>`.
// - `cubs/<cubId>`: read (also in queries) and update for an account whose id stands in the document's
//   `users` map; an update keeps the caller in the map and leaves other accounts' entries as they are.
//   A creation must list the caller as "Active" and nobody else.
// - `cubs/<cubId>/rewards/<rewardId>`: read and write for an account standing in the cub's `users` map.
// Clients delete nothing; anything else is denied.

#include "platform/cloud/server.h"

namespace Ostrevan::Server {

void AddAccessRules(platform::cloud::Server& server);

}  // namespace Ostrevan::Server

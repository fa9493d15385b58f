#pragma once
// The account service's state as the player state reads it: the account status, the sign-in provider
// and the signed-in account's id. This is the part of `Auth` that the cub store, the cubs and their
// rewards branch on; the session itself (the state-change handler, `SetStatus` with its log lines and
// `StatusChanged`, the user document, the start-up task) joins this class with the account session and
// drives the state through `SetAccountState`.

#include <string>

#include "state/enums.h"

namespace Ostrevan {

class Auth {
public:
    /// The current account state; `Pending` until the first state is settled.
    static AuthStatus Status();
    /// The sign-in provider of the current state; `None` at start.
    static AuthProvider Provider();
    /// The signed-in account's id (the user document's id); empty when no account is signed in.
    static const std::string& UserId();

    /// Replaces the account state at once, without logging and without notifying anybody. The session
    /// code calls it when a change settles; tests call it to put the player state in a chosen state.
    static void SetAccountState(AuthStatus status, AuthProvider provider, std::string userId = {});

private:
    struct State;
    static State& Current();
};

}  // namespace Ostrevan

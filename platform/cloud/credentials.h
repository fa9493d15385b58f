#pragma once
// What the document and functions clients need of the signed-in session: who is signed in, a current ID
// token for a request, and word when the user changes. The auth client provides it; SignedOut stands in
// where no account is ever signed in.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "platform/core/subscription.h"

namespace platform::cloud {

class Credentials {
public:
    virtual ~Credentials() = default;
    /// The signed-in user's id, or empty.
    virtual std::string CurrentUid() const = 0;
    using TokenCallback = std::function<void(std::string token, std::exception_ptr error)>;
    /// Calls back with a current ID token (empty when signed out): at once while a fresh one is held,
    /// else once a refresh has answered (or failed).
    virtual void AcquireToken(bool forceRefresh, TokenCallback done) = 0;
    /// `observer` runs (synchronously) whenever the signed-in user changes, until the returned handle is
    /// destroyed or reset.
    virtual core::Subscription AddUserObserver(std::function<void()> observer) = 0;
};

class SignedOut final : public Credentials {
public:
    std::string CurrentUid() const override { return {}; }
    void AcquireToken(bool, TokenCallback done) override { done({}, nullptr); }
    core::Subscription AddUserObserver(std::function<void()>) override { return {}; }
};

}  // namespace platform::cloud

#pragma once
// The run-long state of `Auth`, shared by the session and the account operations (private to them).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/auth.h"
#include "platform/cloud/app.h"
#include "platform/cloud/document_reference.h"
#include "platform/core/cancellation.h"

namespace Ostrevan {

/// One run of the state-change handler; `stop` is cancelled when a later report supersedes it.
struct Auth::Run {
    std::uint64_t id = 0;
    platform::core::CancellationTokenSource stop;
    bool IsStopped() const { return stop.IsCancellationRequested(); }
};

/// The wait of one login or sign-up. `reported`: a run for a signed-in user has started since the wait
/// was made, so the wait belongs to that run (or to a later one).
struct AuthWait {
    std::shared_ptr<platform::core::TaskCompletionSource<>> source;
    bool reported = false;
};

struct Auth::RunState {
    platform::core::TaskCompletionSource<> startupTask;
    /// The waits of the logins and sign-ups in progress (the latest is the one just made).
    std::vector<AuthWait> authWaits;
    AuthStatusChangedEvent statusChanged;
    bool isFirebaseAvailable = false;
    Ostrevan::Env env = Ostrevan::Env::None;
    AuthStatus status = AuthStatus::Pending;
    AuthProvider provider = AuthProvider::None;
    std::optional<DbUser> user;
    std::optional<platform::cloud::Availability> dependencyStatus;
    std::optional<platform::cloud::ListenerRegistration> userListener;
    std::optional<platform::cloud::Map> signupData;
    bool isReloadingUser = false;
    /// The state-change handler follows the authentication service (only then can a sign-in settle).
    bool handlerInstalled = false;
    /// The latest run of the state-change handler, and how many have started.
    std::shared_ptr<Run> run;
    std::uint64_t runCount = 0;
    /// The signed-in load of the cub store that the latest signed-in run started.
    platform::core::Task<> storeLoad;
    AccountSettings settings;
    UserReporter userReporter = nullptr;
    const std::string noUserId;

    /// The run's default app; throws when the cloud is not started.
    static platform::cloud::App& App();
    /// The default app's authentication client, or none when the cloud is not started.
    static platform::cloud::AuthClient* Client();
    /// Logs the failed load of the device file's cubs and leaves the store empty.
    static void EmptyStoreAfter(const std::exception_ptr& failure);
    /// Throws when no state-change handler follows the authentication service, so that a login or
    /// sign-up fails instead of waiting for a run that never comes.
    void RequireHandler() const;
    /// Takes the waits that a run for a signed-in user has reported out of the list.
    std::vector<AuthWait> TakeReportedWaits();
};

}  // namespace Ostrevan

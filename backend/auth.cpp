/*
 * Keeps the account state in step with the authentication service. `InitFirebase` records whether
 * the backend is usable, and `Init` reads that result, so it has to come second: it either
 * installs `OnStateChanged` or settles signed out without a backend. A state change starts a `Run`
 * and cancels the one before; `HandleStateChanged` clears away the previous session and hands over
 * to `SettleSignedIn` or `SettleSignedOut`. Both paths load the cub store, set the status,
 * complete the start-up task and finish the waits that logins left in `authWaits`. The shared
 * state is the `RunState` of the current run context.
 */
#include "backend/auth.h"

#include <fmt/format.h>

#include "backend/auth_state.h"
#include "platform/cloud/app.h"
#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/core/task_helpers.h"
#include "platform/core/text.h"
#include "platform/device/device.h"
#include "state/cub_list.h"
#include "state/cub_store.h"
#include "state/log.h"
#include "state/utils.h"

namespace Ostrevan {

using platform::core::ApplicationError;
using platform::core::Attempt;
using platform::core::FullText;
using platform::core::OutcomeOf;
using platform::core::Task;
using platform::core::TaskCompletionSource;
using platform::core::WaitAsync;

Auth::RunState& Auth::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

platform::cloud::App& Auth::RunState::App() {
    return platform::cloud::CloudHost::Current().DefaultApp();
}

// Null until the cloud host has started, so callers can ask about the current user at any time
// without reaching for the default app too early. Each caller has to test the pointer.
platform::cloud::AuthClient* Auth::RunState::Client() {
    auto& host = platform::cloud::CloudHost::Current();
    return host.IsStarted() ? &host.DefaultApp().Auth() : nullptr;
}

// ---- read-only state ----

AuthStatus Auth::Status() {
    return Current().status;
}
AuthProvider Auth::Provider() {
    return Current().provider;
}
Env Auth::Env() {
    return Current().env;
}
bool Auth::IsFirebaseAvailable() {
    return Current().isFirebaseAvailable;
}
const std::optional<DbUser>& Auth::User() {
    return Current().user;
}
Task<> Auth::StartupTask() {
    return Current().startupTask.GetTask();
}
// Returns a reference, so the signed-out case needs a string that outlives the call; `noUserId`
// serves as that. Copy the result to keep it, because a new snapshot or a sign-out replaces the
// record it points into.
const std::string& Auth::UserId() {
    const RunState& state = Current();
    return state.user ? state.user->userId : state.noUserId;
}
// Asks the authentication client rather than the user document, so it has an answer before the
// first snapshot. `ListenToUser` relies on that when it recreates a missing document.
std::string Auth::Email() {
    platform::cloud::AuthClient* client = RunState::Client();
    return client && client->CurrentUser() ? client->CurrentUser()->Email : std::string();
}
bool Auth::IsVerified() {
    platform::cloud::AuthClient* client = RunState::Client();
    return client && client->CurrentUser() && client->CurrentUser()->IsEmailVerified;
}
AccountMode Auth::AccountMode() {
    const RunState& state = Current();
    if (!state.user) return AccountMode::Home;
    return TryParse<Ostrevan::AccountMode>(state.user->accountMode).value_or(AccountMode::Home);
}
AuthStatusChangedEvent& Auth::StatusChanged() {
    return Current().statusChanged;
}

const AccountSettings& Auth::Settings() {
    return Current().settings;
}
void Auth::SetSettings(AccountSettings settings) {
    Current().settings = std::move(settings);
}

void Auth::SetUserReporter(UserReporter reporter) {
    Current().userReporter = reporter;
}

// Writes the fields directly and so bypasses the same-status check of `SetStatus`. The record is
// built anew, so nothing of a previous user remains beside the new id.
void Auth::SetAccountState(AuthStatus status, AuthProvider provider, std::string userId) {
    RunState& state = Current();
    state.status = status;
    state.provider = provider;
    if (userId.empty()) {
        state.user.reset();
    } else {
        state.user = DbUser();
        state.user->userId = std::move(userId);
    }
}

// ---- helpers of the session ----

Env Auth::GetEnvFromProjectId(std::string_view projectId) {
    // Whole ids are compared, not prefixes: "ostre-van" is also the beginning of the other two. An
    // id such as "ostre-van--other" is logged and gives `None`.
    if (projectId == "ostre-van--development") return Env::Development;
    if (projectId == "ostre-van--staging") return Env::Staging;
    if (projectId == "ostre-van") return Env::Production;
    Log::Error("Unable to determine Env for projectId: " + std::string(projectId));
    return Env::None;
}

FirebaseClaims Auth::GetClaimsFromToken(std::string_view token) {
    return FirebaseClaims::FromToken(token);
}

// An unknown provider does not stop a sign-in: `SignInSteps` carries on and settles on `Authed`
// with `None`.
AuthProvider Auth::GetProviderFromClaims(const FirebaseClaims& claims) {
    const std::string& id = claims.firebase.sign_in_provider;
    if (id == "password") return AuthProvider::Password;
    if (id == "google.com") return AuthProvider::Google;
    if (id == "apple.com") return AuthProvider::Apple;
    Log::Error("Unable to determine AuthProvider for provider: " + id);
    return AuthProvider::None;
}

double Auth::TimeFromStart() {
    // Seconds since the run began on the main clock, which is where the app's start time is stamped.
    const auto now = platform::core::RunContext::Current().Loop().Now();
    return std::chrono::duration<double>(now).count();
}

void Auth::SetStatus(AuthStatus status, AuthProvider provider) {
    RunState& state = Current();
    Log::Info(fmt::format("Auth.SetStatus() status: {}, provider: {}", status, provider));
    // The status alone decides. `Authed` with `Google` after `Authed` with `Password` leaves
    // `Password` in place and calls nobody.
    if (status == state.status) {
        Log::Warning("Auth.SetStatus() status not changed");
        return;
    }
    // Both fields are stored before the handlers run, so a handler that reads `Status()` or
    // `Provider()` gets the values it was called with.
    state.status = status;
    state.provider = provider;
    // An exception from a handler ends here. Otherwise it would break off the settling run, which
    // still has to complete the start-up task and the waits after this call.
    try {
        state.statusChanged.handlers.Raise(status, provider);
    } catch (...) {
        Log::Error("Auth.SetStatus() error invoking statusChanged event " +
                   FullText(std::current_exception()));
    }
}

platform::cloud::DocumentReference Auth::SetDbUserNosync(std::string userId, platform::cloud::Map data) {
    auto document = RunState::App().Documents().Document("users/" + userId);
    Utils::CheckTaskForErrors(document.Set(std::move(data), platform::cloud::SetOptions::MergeAll),
                              "Auth.SetDbUserNosync");
    return document;
}

Task<platform::cloud::Value> Auth::CallCloudFunction(std::string name,
                                                     std::optional<platform::cloud::Map> data) {
    // Without data the function is called with a default-constructed `Value`. This happens for a
    // sign-in that has no sign-up data stored.
    platform::cloud::Value arguments =
        data ? platform::cloud::Value(std::move(*data)) : platform::cloud::Value();
    return RunState::App().Functions().Call(std::move(name), std::move(arguments));
}

Task<> Auth::ListenToUser(FirebaseClaims claims) {
    RunState& state = Current();
    // Shared by both callbacks, which outlive this call. Snapshots keep coming for the whole
    // session, so the callbacks use the `Try` forms: after the first result, later ones leave the
    // task as it is.
    auto firstSnapshot = std::make_shared<TaskCompletionSource<>>();
    const std::string userId = claims.ccUserId;
    auto document = RunState::App().Documents().Document("users/" + userId);
    state.userListener = document.Listen(
        [firstSnapshot, userId](const platform::cloud::DocumentSnapshot& snapshot) {
            if (snapshot.Exists()) {
                Log::Info("ListenToUser() snapshot exists");
                // Stored before the task completes, because `SignInSteps` dereferences `user`
                // right after its wait.
                Current().user = DbUser::FromSnapshot(snapshot);
                firstSnapshot->TrySetResult();
                return;
            }
            Log::Warning("ListenToUser() User not found! Recreating...");
            // The task stays open here. The write creates the document under the same path, and
            // the snapshot that then shows it completes the wait.
            SetDbUserNosync(userId, platform::cloud::Map{{"createdAt", platform::cloud::ServerTimestamp{}},
                                                         {"email", Email()}});
        },
        platform::cloud::MetadataChanges::Exclude,
        [firstSnapshot](std::exception_ptr error) {
            firstSnapshot->TrySetException(
                std::make_exception_ptr(ApplicationError("userListener failed:", std::move(error))));
        });
    return firstSnapshot->GetTask();
}

void Auth::StopUserListener() {
    Current().userListener.reset();
}

void Auth::Logout() {
    Log::Info("Logout()");
    if (platform::cloud::AuthClient* client = RunState::Client()) client->SignOut();
}

// ---- start-up ----

Task<> Auth::InitFirebase() {
    RunState& state = Current();
    Log::Info("Auth.InitFirebase() - Start...");
    std::string projectId;
    // `Attempt` and `OutcomeOf` turn both a throw while getting the app and a failed check into an
    // outcome to inspect. The project id is read before the check starts, so `Env` can still be
    // determined when only the check fails.
    const auto checked = co_await OutcomeOf(Attempt([&projectId] {
        platform::cloud::App& app = RunState::App();
        projectId = app.ProjectId();
        return app.CheckAndFixDependencies();
    }));
    platform::cloud::Availability status = platform::cloud::Availability::UnavailableOther;
    if (checked.Succeeded())
        status = checked.Value();
    else  // A check that cannot run leaves the backend unusable; the session then settles signed out.
        Log::Error("Auth.InitFirebase() - availability check failed: " + checked.FullText());
    state.dependencyStatus = status;
    Log::Info("Auth.InitFirebase() - dependencyStatus: " +
              std::string(platform::cloud::AvailabilityName(status)));
    state.isFirebaseAvailable = status == platform::cloud::Availability::Available;
    // If the app could not be obtained, `projectId` is still empty, which is logged as
    // undeterminable and gives `None`.
    state.env = GetEnvFromProjectId(projectId);
    Log::Info(fmt::format("Env: {}", state.env));
    Log::Info("Auth.InitFirebase() - Complete " + platform::core::FormatNumber(TimeFromStart()));
}

void Auth::Init() {
    RunState& state = Current();
    Log::Info("Auth.Init() - Start...");
    // `dependencyStatus` is an optional, and an empty one does not equal `Available`. Calling
    // `Init` before the check therefore takes the path without backend, reported as "not checked".
    if (state.dependencyStatus == platform::cloud::Availability::Available) {
        RunState::App().Auth().StateChanged().Add(&Auth::OnStateChanged);
        state.handlerInstalled = true;
        return;
    }
    platform::core::Forget(InitWithoutBackend());
}

Task<> Auth::InitWithoutBackend() {
    RunState& state = Current();
    const std::string statusName =
        state.dependencyStatus ? std::string(platform::cloud::AvailabilityName(*state.dependencyStatus))
                               : std::string("not checked");
    Log::Error("Auth.Init() - Firebase is not available: " + statusName);
    // A failed load is absorbed and the store emptied, so the status and the start-up task below
    // are reached either way.
    const auto loaded = co_await OutcomeOf(CubStore::LoadCubs());
    if (!loaded.Succeeded()) state.EmptyStoreAfter(loaded.Error());
    SetStatus(AuthStatus::UnAuthed, AuthProvider::None);
    state.startupTask.TrySetResult();
}

void Auth::RunState::EmptyStoreAfter(const std::exception_ptr& failure) {
    // Without the device file's cubs the app still has to reach its first screen: settle on an empty
    // store rather than leave the start-up waiting for ever.
    Log::Error("Auth: the device's cubs could not be loaded: " + FullText(failure));
    if (CubList* cubs = CubStore::Cubs()) cubs->Clear();
}

std::vector<AuthWait> Auth::RunState::TakeReportedWaits() {
    std::vector<AuthWait> taken, kept;
    // Splits the list and keeps the order in both halves: with A reported and B not, A is returned
    // and B stays. As taken waits leave the list, a wait is handed to one caller only.
    for (auto& wait : authWaits) (wait.reported ? taken : kept).push_back(std::move(wait));
    authWaits = std::move(kept);
    return taken;
}

// ---- the state-change handler ----

void Auth::OnStateChanged() {
    RunState& state = Current();
    auto run = std::make_shared<Run>();
    run->id = ++state.runCount;
    // The new run is registered before the earlier one is cancelled, and the earlier one is
    // cancelled before the new one starts, so the two never both believe they are current.
    const std::shared_ptr<Run> earlier = std::exchange(state.run, run);
    // The earlier run resumes here, sees that it was superseded and stops without touching any state.
    if (earlier) earlier->stop.Cancel();
    platform::core::Forget(HandleStateChanged(std::move(run)));
}

Task<> Auth::HandleStateChanged(std::shared_ptr<Run> run) {
    RunState& state = Current();
    platform::cloud::AuthClient* client = RunState::Client();
    // Read once, before any wait, so that the log line and the branch at the end agree. If the
    // user changes meanwhile, the next report starts its own run.
    const bool signedIn = client && client->CurrentUser();
    Log::Warning("==> auth.StateChanged: " +
                 (signedIn ? client->CurrentUser()->UserId : std::string("null")));
    // When this run supersedes one that was still pending, the status is already `Pending`;
    // `SetStatus` then logs a warning and subscribers are not called again.
    SetStatus(AuthStatus::Pending, AuthProvider::None);
    // Stopped before the first wait, so that a late snapshot of the previous account cannot put
    // its record back into `user`.
    StopUserListener();

    // An earlier run's signed-in load of the cub store may still be uploading or waiting for its cubs
    // listener; the store is only stopped and loaded again once that load has ended, so it cannot
    // overwrite what this run loads.
    if (state.storeLoad.IsValid() && !state.storeLoad.IsCompleted()) {
        // The empty continuation hides whether the load failed, since here it only matters that it
        // has ended. A failed outcome of the wait below can then only mean that this run was
        // stopped.
        const Task<> ended = platform::core::ContinueWith(state.storeLoad, [](const Task<>&) {});
        const auto waited = co_await OutcomeOf(WaitAsync(ended, run->stop.Token()));
        if (!waited.Succeeded()) co_return;  // superseded meanwhile
    }
    CubStore::Stop();

    if (signedIn)
        co_await SettleSignedIn(std::move(run));
    else
        co_await SettleSignedOut(std::move(run));
}

Task<> Auth::SettleSignedOut(std::shared_ptr<Run> run) {
    RunState& state = Current();
    state.user.reset();
    const auto loaded = co_await OutcomeOf(WaitAsync(CubStore::LoadCubs(), run->stop.Token()));
    // Tested before the outcome, because a stopped wait also counts as not succeeded. Without
    // this, a superseded run would empty the store that its successor is about to fill.
    if (run->IsStopped()) co_return;
    if (!loaded.Succeeded()) RunState::EmptyStoreAfter(loaded.Error());

    // A login or sign-up whose sign-in was reported, but whose run this sign-out superseded, would
    // otherwise wait for ever. Waits whose sign-in is still to be reported stay for their own run.
    std::vector<AuthWait> orphaned = state.TakeReportedWaits();
    Log::Info("Auth.Init() Complete UnAuthed " + platform::core::FormatNumber(TimeFromStart()));
    SetStatus(AuthStatus::UnAuthed, AuthProvider::None);
    state.startupTask.TrySetResult();
    const auto ended = std::make_exception_ptr(ApplicationError("The sign-in was ended by a sign-out"));
    for (const auto& wait : orphaned) wait.source->TrySetException(ended);
}

Task<> Auth::SettleSignedIn(std::shared_ptr<Run> run) {
    RunState& state = Current();
    // Waits in the list at this point belong to the sign-in now being handled. The mark allows
    // this run, or a sign-out that supersedes it, to finish them.
    for (auto& wait : state.authWaits) wait.reported = true;
    const auto settled = co_await OutcomeOf(SignInSteps(run->stop.Token()));
    // A superseded run leaves its waits in the list for the newer run to complete or fail. After a
    // success there is nothing left to do, as `SignInSteps` has completed them itself.
    if (run->IsStopped() || settled.Succeeded()) co_return;

    Log::Error("Error during login: " + settled.FullText());
    // The waits are failed before `Logout`, so the caller of the login receives the real error.
    // Left in the list, they would be ended by the sign-out run with its general message.
    for (const auto& wait : state.TakeReportedWaits()) wait.source->TrySetException(settled.Error());
    Logout();
}

Task<> Auth::SignInSteps(platform::core::CancellationToken stop) {
    RunState& state = Current();
    platform::cloud::AuthClient& client = RunState::App().Auth();
    std::string token = co_await WaitAsync(client.GetIdToken(false), stop);
    FirebaseClaims claims = GetClaimsFromToken(token);
    Log::Info("claims1: " + claims.ccUserId + " " + claims.ccUpdated);
    const AuthProvider provider = GetProviderFromClaims(claims);
    Log::Info(fmt::format("provider: {}", provider));
    const auto& culture = platform::device::Device::Current().CurrentCulture;
    Log::Info("culture name: " + culture.Name() + " " + culture.UiName());

    // An empty `ccUserId` means that the account has no custom claims yet, so the cloud function
    // is asked to create them.
    if (claims.ccUserId.empty()) {
        Log::Warning("CLAIMS NOT FOUND - CREATING CUSTOM CLAIMS");
        const platform::cloud::Value result =
            co_await WaitAsync(CallCloudFunction("setCustomClaims", state.signupData), stop);
        // Dropped once the call has succeeded, so that this sign-up's data is not sent again for
        // another account.
        state.signupData.reset();
        if (!result.IsMap())
            throw ApplicationError("setCustomClaims returned " + result.ToString() + ", not a map");
        const platform::cloud::Value* entry = result.AsMap().Find("ccUpdated");
        const std::optional<std::string> fnCcUpdated =
            entry && entry->IsString() ? std::optional<std::string>(entry->AsString()) : std::nullopt;
        // `true` forces a new token; the one fetched above was issued before the claims existed
        // and would still lack them.
        token = co_await WaitAsync(RunState::App().Auth().GetIdToken(true), stop);
        claims = GetClaimsFromToken(token);
        Log::Info("claims2: " + claims.ccUserId + " " + claims.ccUpdated);
        // A mismatch is logged but does not end the sign-in. A `ccUpdated` that is missing or not
        // a string counts as one, and appears as an empty text in the message.
        if (!fnCcUpdated || *fnCcUpdated != claims.ccUpdated)
            Log::Error(fmt::format("CLAIMS MISMATCH - claims.ccUpdated != fnCcUpdated: {} != {}",
                                   claims.ccUpdated, fnCcUpdated.value_or("")));
    }

    if (state.userReporter) state.userReporter(claims.ccUserId);
    co_await WaitAsync(ListenToUser(claims), stop);
    Log::Info("DbUser: " + state.user->email + " " + state.user->userId);

    // Kept in the state rather than in a local: `stop` ends the wait below but not the load
    // itself, and a later run has to find the load to let it finish first.
    state.storeLoad = CubStore::LoadCubs(state.user->userId);
    co_await WaitAsync(state.storeLoad, stop);

    // Taken before `SetStatus`, whose handlers may start another login, and completed last, so
    // that a resumed login finds `Authed` set and the selected cub already restored.
    std::vector<AuthWait> waits = state.TakeReportedWaits();
    Log::Info("Auth.Init() Complete Authed " + platform::core::FormatNumber(TimeFromStart()));
    SetStatus(AuthStatus::Authed, provider);
    CubStore::RestoreSelectedCub();
    // Later sign-ins come through here too; the `Try` form makes them leave the already completed
    // start-up task alone.
    state.startupTask.TrySetResult();
    for (const auto& wait : waits) wait.source->TrySetResult();
}

// ---- the waits of logins and sign-ups ----

std::shared_ptr<TaskCompletionSource<>> Auth::NewAuthTask() {
    // A wait still open from an earlier login stays in the list and ends with the run it belongs to.
    auto wait = std::make_shared<TaskCompletionSource<>>();
    // Starts as not reported. Until `SettleSignedIn` marks it, a sign-out being settled at the
    // same time passes it over.
    Current().authWaits.push_back(AuthWait{wait, false});
    return wait;
}

void Auth::DropAuthTask(const std::shared_ptr<TaskCompletionSource<>>& wait) {
    auto& waits = Current().authWaits;
    // Compares the shared pointers, so just the caller's own wait goes. If a run has already taken
    // it, nothing matches and the list stays unchanged.
    std::erase_if(waits, [&wait](const AuthWait& w) { return w.source == wait; });
}

}  // namespace Ostrevan

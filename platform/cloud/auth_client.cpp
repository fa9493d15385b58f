/*
 * Holds one device's session in memory and in a file, and turns account operations into requests
 * over the link. Sign-in, sign-up and the sign-in method query go straight to Send; operations on
 * the current account go through SendWithToken, which gets an ID token from WithToken, refreshing
 * it when needed. Answers change the session through TakeSession, UpdateTokens or EndSession,
 * which save before observers are told. Requests can outlast the session they began in, so
 * handlers compare user ids before they touch it. Refresh tokens of signed-out sessions wait in a
 * list that SendRevocations works through.
 */
#include "platform/cloud/auth_client.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/cloud/clock.h"
#include "platform/cloud/sqlite.h"
#include "platform/core/run_context.h"

namespace platform::cloud {
namespace {

// 300,000,000 microseconds: a token with four minutes left (240,000,000) is refreshed, one with
// six (360,000,000) is used as it is.
constexpr std::int64_t RefreshMarginMicros = 5 * 60 * 1'000'000LL;

std::exception_ptr AuthFailure(AuthErrorCode code) {
    return std::make_exception_ptr(AuthError(code));
}

}  // namespace

// The order matters: the folder must exist before a save can write there, and Load must fill the
// pending revocations before they are sent. The callback given to stateChanged always returns a
// value, so there is a state to report even when nobody is signed in.
AuthClient::AuthClient(Connection& c, const std::filesystem::path& folder)
    : connection(c),
      loop(core::RunContext::Current().Loop()),
      sessionFile(folder / "session.json"),
      stateChanged(loop, lifetime.Ref(), [] { return std::optional<std::tuple<>>(std::tuple<>()); }) {
    CreatePrivateFolder(folder);
    Load();
    onlineObserver = connection.AddOnlineObserver([this](bool online) {
        if (online) return SendRevocations();
        // The map is emptied before the callbacks run, because a callback may call Send or
        // otherwise change inFlight during the loop.
        auto dropped = std::move(inFlight);
        inFlight.clear();
        for (auto& [id, drop] : dropped) drop();
    });
    // Covers a link that is already up. Tokens already on their way are skipped, so a call from
    // the observer as well sends nothing twice.
    SendRevocations();
}

AuthClient::~AuthClient() {
    // The lifetime ends first, so guarded callbacks no longer reach this object; the observer
    // captures this and must go before the members do. Callbacks left in inFlight are discarded,
    // not called.
    lifetime.End();
    onlineObserver.Reset();
}

// ---- persistence ----

void AuthClient::Load() {
    std::ifstream in(sessionFile, std::ios::binary);
    // No file means nobody is signed in and nothing waits to be revoked.
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        const auto j = nlohmann::json::parse(ss.str());
        // Read before the uid check, since a signed-out device's file may hold nothing but this
        // list.
        if (const auto pending = j.find("pendingRevocations"); pending != j.end())
            pendingRevocations = pending->get<std::vector<std::string>>();
        if (!j.contains("uid")) return;
        User u;
        u.UserId = j.at("uid").get<std::string>();
        u.Email = j.at("email").get<std::string>();
        u.IsEmailVerified = j.at("verified").get<bool>();
        tokens.RefreshToken = j.at("refreshToken").get<std::string>();
        // The ID token is optional: without it the token is empty and the expiry 0, so the first
        // use refreshes it. The fields read with at() are required, and a missing one throws.
        tokens.IdToken = j.value("idToken", std::string());
        tokens.ExpiresMicros = j.value("idTokenExpires", std::int64_t{0});
        // Without a uid or a refresh token the session cannot be used, so it takes the same path
        // as a parse error. The user is set last, so a throw at any step leaves nobody signed in.
        if (u.UserId.empty() || tokens.RefreshToken.empty()) throw std::runtime_error("incomplete session");
        user = std::move(u);
    } catch (const std::exception&) {
        // An unreadable session is no session.
        tokens = Tokens{};
        // The list may already have been filled before the error, so it is cleared along with the
        // tokens.
        pendingRevocations.clear();
        std::error_code ignored;
        std::filesystem::remove(sessionFile, ignored);
    }
}

// Writes the whole state anew through a temporary file. Throws std::runtime_error when that fails,
// and the earlier file then stays as it was.
void AuthClient::Save() {
    std::error_code ignored;
    if (!user && pendingRevocations.empty()) {
        std::filesystem::remove(sessionFile, ignored);
        return;
    }
    nlohmann::json j = nlohmann::json::object();
    // When signed out, the object holds only the pending list; Load recognises that by the missing
    // uid.
    if (user)
        j = nlohmann::json{{"uid", user->UserId},
                           {"email", user->Email},
                           {"verified", user->IsEmailVerified},
                           {"refreshToken", tokens.RefreshToken},
                           {"idToken", tokens.IdToken},
                           {"idTokenExpires", tokens.ExpiresMicros}};
    if (!pendingRevocations.empty()) j["pendingRevocations"] = pendingRevocations;
    const std::string text = j.dump();
    const auto temp = sessionFile.string() + ".tmp";
    // The mode is given at creation, which leaves no gap before a later chmod. O_TRUNC empties a
    // temporary file left by an interrupted save.
    const int fd = ::open(temp.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot save the session");
    // A short write counts as a failure. The data is synced before the rename, so that a crash
    // does not leave the final name on incomplete contents.
    const bool ok =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(temp.c_str(), sessionFile.c_str()) != 0) {
        std::filesystem::remove(temp, ignored);
        throw std::runtime_error("cannot save the session");
    }
}

// ---- session changes ----

void AuthClient::NotifyUserChange(const std::string& previousUid) {
    // Signing in again as the same user is no change here, although TakeSession still posts its
    // state report.
    if (CurrentUid() == previousUid) return;
    // Iterates over a copy because an observer may add or remove observers; one removed during the
    // loop is still called this time.
    auto copy = userObservers;
    for (auto& [id, observer] : copy) observer();
}

void AuthClient::TakeSession(const wire::AuthResponse& r) {
    // Taken before the user is replaced, since NotifyUserChange compares the old id with the new
    // one.
    const std::string previous = CurrentUid();
    user = User{r.Uid, r.Email, r.EmailVerified};
    tokens = Tokens{r.IdToken, r.RefreshToken, r.IdTokenExpires.Micros};
    Save();
    // The report goes first, so handlers hear of the change before any snapshot it causes.
    stateChanged.PostRaise();
    NotifyUserChange(previous);
}

void AuthClient::UpdateTokens(const wire::AuthResponse& r) {
    // Drops an answer that belongs to another session, such as user A's refresh arriving after
    // user B has signed in.
    if (!user || r.Uid != user->UserId) return;
    user->Email = r.Email;
    user->IsEmailVerified = r.EmailVerified;
    tokens.IdToken = r.IdToken;
    // An empty refresh token in the answer keeps the held one; storing it would save a session
    // that Load rejects as incomplete.
    if (!r.RefreshToken.empty()) tokens.RefreshToken = r.RefreshToken;
    tokens.ExpiresMicros = r.IdTokenExpires.Micros;
    Save();
}

void AuthClient::EndSession() {
    // Makes repeated calls harmless: if two requests both learn that the session is over, only the
    // first one reports a sign-out.
    if (!user) return;
    const std::string previous = CurrentUid();
    user.reset();
    tokens = Tokens{};
    Save();
    stateChanged.PostRaise();
    NotifyUserChange(previous);
}

bool AuthClient::IsSessionEnding(AuthErrorCode code) const {
    // These codes mean that the session itself is finished. Others, such as a network failure,
    // leave the user signed in.
    return code == AuthErrorCode::UserTokenExpired || code == AuthErrorCode::UserNotFound ||
           code == AuthErrorCode::InvalidUserToken || code == AuthErrorCode::UserDisabled;
}

// ---- requests ----

std::exception_ptr AuthClient::ErrorOf(const wire::AuthResponse& r) {
    // The server's own message wins; the default text for the code fills in when it is empty.
    return std::make_exception_ptr(
        AuthError(r.Error, r.Message.empty() ? std::string(DefaultMessage(r.Error)) : r.Message));
}

// Posts the failure, so the caller has its task in hand before it fails, even when Send answers
// inside the call.
template <class T>
void AuthClient::Fail(const std::shared_ptr<core::TaskCompletionSource<T>>& tcs, std::exception_ptr error) {
    loop.Post([tcs, error] { tcs->TrySetException(error); }, lifetime.Ref());
}

// The callback may run before Send returns, as it does when offline, so callers must have their
// own state in place before they call it.
void AuthClient::Send(wire::AuthRequest request, std::function<void(wire::AuthResponse)> done) {
    const auto id = nextRequest++;
    // Shared because both the answer handler and the drop handler need the same callback.
    auto shared = std::make_shared<std::function<void(wire::AuthResponse)>>(std::move(done));
    auto dropped = [shared] {
        wire::AuthResponse r;
        r.Error = AuthErrorCode::NetworkRequestFailed;
        r.Message = std::string(DefaultMessage(r.Error));
        (*shared)(std::move(r));
    };
    if (!connection.IsOnline()) {
        dropped();
        return;
    }
    // Registered before sending, so that a link lost from here on finds the request and fails it.
    inFlight.emplace(id, dropped);
    const bool sent = connection.Send(
        std::move(request),
        [this, id, shared](wire::AuthResponse r) {
            // Removed before the callback runs, so a later loss of the link does not answer the
            // same request again.
            inFlight.erase(id);
            (*shared)(std::move(r));
        },
        lifetime.Ref());
    if (!sent) {
        inFlight.erase(id);
        dropped();
    }
}

void AuthClient::Refresh(std::function<void(std::exception_ptr)> done) {
    refreshWaiters.push_back(std::move(done));
    // Only the first waiter sends a request: three callers with a stale token cause one refresh,
    // and its answer serves all three.
    if (refreshWaiters.size() > 1) return;
    wire::AuthRequest request;
    request.Op = wire::AuthOp::Refresh;
    request.RefreshToken = tokens.RefreshToken;
    const std::string forUid = CurrentUid();
    Send(std::move(request), [this, forUid](wire::AuthResponse r) {
        std::exception_ptr error;
        if (r.Error != AuthErrorCode::None) {
            error = ErrorOf(r);
            // The id is compared so that a late refusal of one user's token does not sign out the
            // user who came after.
            if (IsSessionEnding(r.Error) && CurrentUid() == forUid) EndSession();
        } else if (CurrentUid() == forUid) {
            UpdateTokens(r);
        } else {
            // The user changed while the request was out, so the new token is not for the current
            // session and the waiters fail.
            error = AuthFailure(AuthErrorCode::NoSignedInUser);
        }
        // Moved out before the calls: a waiter that asks for another refresh then finds an empty
        // list and starts a new request, without disturbing this loop.
        auto waiters = std::move(refreshWaiters);
        refreshWaiters.clear();
        for (auto& w : waiters) w(error);
    });
}

void AuthClient::WithToken(bool force, std::function<void(const std::string&)> then,
                           std::function<void(std::exception_ptr)> failed) {
    if (!user) {
        failed(AuthFailure(AuthErrorCode::NoSignedInUser));
        return;
    }
    const bool fresh =
        !tokens.IdToken.empty() && tokens.ExpiresMicros - UtcTimestamp(loop).Micros > RefreshMarginMicros;
    if (fresh && !force) {
        // Runs inside the call when the held token will do, so callers must not count on a delay.
        then(tokens.IdToken);
        return;
    }
    // UpdateTokens has run by the time a refresh reports no error, so the token read here is the
    // new one.
    Refresh([this, then = std::move(then), failed = std::move(failed)](std::exception_ptr error) {
        if (error)
            failed(error);
        else
            then(tokens.IdToken);
    });
}

void AuthClient::AcquireToken(bool forceRefresh, TokenCallback done) {
    // Having no user is not an error here, unlike in WithToken: the caller gets an empty token and
    // no exception.
    if (!user) {
        done({}, nullptr);
        return;
    }
    auto shared = std::make_shared<TokenCallback>(std::move(done));
    WithToken(
        forceRefresh, [shared](const std::string& token) { (*shared)(token, nullptr); },
        [this, shared](std::exception_ptr error) {
            // A session that ended meanwhile goes on unauthenticated.
            if (!user)
                (*shared)({}, nullptr);
            else
                (*shared)({}, error);
        });
}

core::Subscription AuthClient::AddUserObserver(std::function<void()> observer) {
    const auto id = nextObserver++;
    userObservers.emplace(id, std::move(observer));
    // The subscription may outlive this client, so the guard is checked before the map is touched.
    return core::Subscription([this, guard = lifetime.Ref(), id] {
        if (guard.Alive()) userObservers.erase(id);
    });
}

// ---- operations ----

core::Task<std::string> AuthClient::GetIdToken(bool forceRefresh) {
    auto tcs = std::make_shared<core::TaskCompletionSource<std::string>>();
    WithToken(
        forceRefresh,
        [this, tcs](const std::string& token) {
            // The token is copied into the post, because the held one may change before the loop
            // runs it.
            loop.Post([tcs, token] { tcs->TrySetResult(token); }, lifetime.Ref());
        },
        [this, tcs](std::exception_ptr error) { Fail(tcs, error); });
    return tcs->GetTask();
}

core::Task<User> AuthClient::SignInWithEmailAndPassword(std::string email, std::string password) {
    return StartSession(wire::AuthOp::SignIn, std::move(email), std::move(password));
}

core::Task<User> AuthClient::CreateUserWithEmailAndPassword(std::string email, std::string password) {
    return StartSession(wire::AuthOp::SignUp, std::move(email), std::move(password));
}

core::Task<User> AuthClient::StartSession(wire::AuthOp op, std::string email, std::string password) {
    auto tcs = std::make_shared<core::TaskCompletionSource<User>>();
    wire::AuthRequest request;
    request.Op = op;
    request.Email = std::move(email);
    request.Password = std::move(password);
    Send(std::move(request), [this, tcs](wire::AuthResponse r) {
        // A refused sign-in returns before TakeSession, so a session already held stays as it was.
        if (r.Error != AuthErrorCode::None) return Fail(tcs, ErrorOf(r));
        TakeSession(r);
        loop.Post([tcs, u = *user] { tcs->TrySetResult(u); }, lifetime.Ref());
    });
    return tcs->GetTask();
}

void AuthClient::SignOut() {
    if (!user) return;
    // Must come before EndSession, which clears the tokens. The save made there then records the
    // sign-out and the pending revocation together.
    pendingRevocations.push_back(tokens.RefreshToken);
    EndSession();
    SendRevocations();
}

void AuthClient::SendRevocations() {
    if (!connection.IsOnline()) return;
    for (const std::string& token : pendingRevocations) {
        // Every return of the link calls this again, so tokens still awaiting an answer are passed
        // over.
        if (std::find(revoking.begin(), revoking.end(), token) != revoking.end()) continue;
        // Marked before sending, because Send can fail inside the call and the handler must find
        // the mark to remove it.
        revoking.push_back(token);
        wire::AuthRequest request;
        request.Op = wire::AuthOp::Revoke;
        request.RefreshToken = token;
        Send(std::move(request), [this, token](wire::AuthResponse r) {
            std::erase(revoking, token);
            // Lost on the way: it goes again when the link is back.
            if (r.Error == AuthErrorCode::NetworkRequestFailed) return;
            // Any other answer, even an error, settles the token. When it was the last one and
            // nobody is signed in, Save removes the file.
            std::erase(pendingRevocations, token);
            Save();
        });
    }
}

core::Task<> AuthClient::Reload() {
    const std::string forUid = CurrentUid();
    wire::AuthRequest request;
    request.Op = wire::AuthOp::Lookup;
    return SendWithToken(
        std::move(request),
        [this](const wire::AuthResponse& r) {
            // The user may have changed while the request was out; the answer is applied only to
            // the account it describes.
            if (user && user->UserId == r.Uid) {
                user->Email = r.Email;
                user->IsEmailVerified = r.EmailVerified;
                Save();
            }
        },
        [this, forUid](const wire::AuthResponse& r) {
            if (IsSessionEnding(r.Error) && CurrentUid() == forUid) EndSession();
        });
}

core::Task<> AuthClient::Reauthenticate(std::string email, std::string password) {
    wire::AuthRequest request;
    request.Op = wire::AuthOp::Reauthenticate;
    request.Email = std::move(email);
    request.Password = std::move(password);
    // UpdateTokens takes the answer only when its uid is the current user's, so this cannot switch
    // accounts.
    return SendWithToken(std::move(request), [this](const wire::AuthResponse& r) { UpdateTokens(r); });
}

core::Task<> AuthClient::UpdatePassword(std::string newPassword) {
    wire::AuthRequest request;
    request.Op = wire::AuthOp::UpdatePassword;
    request.NewPassword = std::move(newPassword);
    // Takes the tokens that come with the answer, so that this device stays signed in after its
    // own password change.
    return SendWithToken(std::move(request), [this](const wire::AuthResponse& r) { UpdateTokens(r); });
}

core::Task<> AuthClient::Delete() {
    const std::string forUid = CurrentUid();
    wire::AuthRequest request;
    request.Op = wire::AuthOp::DeleteAccount;
    return SendWithToken(std::move(request), [this, forUid](const wire::AuthResponse&) {
        // Ends the session without queueing a revocation, and only if the deleted account is still
        // the current one.
        if (CurrentUid() == forUid) EndSession();
    });
}

core::Task<> AuthClient::SendWithToken(wire::AuthRequest request,
                                       std::function<void(const wire::AuthResponse&)> succeeded,
                                       std::function<void(const wire::AuthResponse&)> refused) {
    auto tcs = std::make_shared<core::TaskCompletionSource<>>();
    // Shared so the secret it may carry is moved once into the message, never copied.
    auto pending = std::make_shared<wire::AuthRequest>(std::move(request));
    // A held token is enough unless it is close to expiry. With nobody signed in, the failure
    // handler runs and no request is sent.
    WithToken(
        false,
        [this, tcs, pending, succeeded = std::move(succeeded),
         refused = std::move(refused)](const std::string& token) {
            pending->IdToken = token;
            Send(std::move(*pending), [this, tcs, succeeded, refused](wire::AuthResponse r) {
                if (r.Error != AuthErrorCode::None) {
                    // Runs before the failure is posted, so a session that the refusal ends is
                    // already gone when the caller sees the error.
                    if (refused) refused(r);
                    return Fail(tcs, ErrorOf(r));
                }
                succeeded(r);
                loop.Post([tcs] { tcs->TrySetResult(); }, lifetime.Ref());
            });
        },
        [this, tcs](std::exception_ptr error) { Fail(tcs, error); });
    return tcs->GetTask();
}

core::Task<std::vector<std::string>> AuthClient::FetchSignInMethodsForEmail(std::string email) {
    auto tcs = std::make_shared<core::TaskCompletionSource<std::vector<std::string>>>();
    wire::AuthRequest request;
    request.Op = wire::AuthOp::SignInMethods;
    request.Email = std::move(email);
    // Goes straight to Send because the query carries no ID token and works while signed out.
    Send(std::move(request), [this, tcs](wire::AuthResponse r) {
        if (r.Error != AuthErrorCode::None) return Fail(tcs, ErrorOf(r));
        loop.Post([tcs, methods = r.Methods] { tcs->TrySetResult(methods); }, lifetime.Ref());
    });
    return tcs->GetTask();
}

}  // namespace platform::cloud
